// The PEM splitter the data store and nuvhost read files with: bundles with
// text around their blocks, CRLF text, and blocks it cannot delimit or decode,
// which it reports without throwing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nuvpemreader.h"
#include "support/certbuilder.h"
#include "support/crlbuilder.h"

namespace {

using Bytes = TestDer::Bytes;

struct ExpectedBlock {
    std::string label;
    Bytes der;
    std::string error;  // a part of the block's error; empty for a block that decodes
};

struct Case {
    const char* name;
    std::string text;
    std::vector<ExpectedBlock> blocks;
    std::string error;  // a part of the error that stops the split; empty when it reads everything
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

class PEMReaderTest : public ::testing::Test {
protected:
    const TestKey key = TestKey::ecP256();
    const Bytes alice = CertBuilder().subject({{"CN", "Alice"}}).sign(key);
    const Bytes bob = CertBuilder().subject({{"CN", "Bob"}}).serial(2).sign(key);
    const Bytes list = CrlBuilder().issuer({{"CN", "Alice"}}).crlNumber(1).sign(key);
    const std::string alicePem = TestDer::pem("CERTIFICATE", alice);
    const std::string bobPem = TestDer::pem("CERTIFICATE", bob);
    const std::string listPem = TestDer::pem("X509 CRL", list);
};

TEST_F(PEMReaderTest, SplitsBlocksAndReportsWhatItCannotRead) {
    const ExpectedBlock aliceBlock{"CERTIFICATE", alice, ""};
    const ExpectedBlock bobBlock{"CERTIFICATE", bob, ""};
    const ExpectedBlock listBlock{"X509 CRL", list, ""};
    const Case cases[] = {
        {"bundle", alicePem + bobPem + listPem, {aliceBlock, bobBlock, listBlock}, ""},
        {"text around and between blocks",
         "Subject: Alice\n\n" + alicePem + "issued 2024\n" + listPem + "trailing words, no line break",
         {aliceBlock, listBlock},
         ""},
        {"CRLF line endings", crlf(alicePem + listPem), {aliceBlock, listBlock}, ""},
        {"empty input", "", {}, ""},
        {"no END line",
         alicePem + bobPem.substr(0, bobPem.find("-----END")),
         {aliceBlock},
         "CERTIFICATE has no END line"},
        // The next block's BEGIN line ends the search: it is not swallowed as body.
        {"BEGIN before END", alicePem.substr(0, alicePem.find("-----END")) + bobPem, {}, "no END line"},
        {"END for another label",
         replaced(alicePem, "END CERTIFICATE", "END X509 CRL") + bobPem,
         {},
         "CERTIFICATE ends with END X509 CRL"},
        {"malformed END line", replaced(alicePem, "END CERTIFICATE-----", "END CERTIFICATE"), {}, "malformed END line"},
        {"malformed BEGIN line",
         replaced(alicePem, "BEGIN CERTIFICATE-----", "BEGIN CERTIFICATE"),
         {},
         "malformed PEM BEGIN line"},
        // A body that is not base64 spoils its own block only.
        {"bad base64",
         "-----BEGIN CERTIFICATE-----\nMII!\n-----END CERTIFICATE-----\n" + bobPem,
         {{"CERTIFICATE", {}, "base64"}, bobBlock},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NUVPEMReader::Result result = NUVPEMReader::split(c.text);
        ASSERT_EQ(result.blocks.size(), c.blocks.size());
        for (size_t i = 0; i < c.blocks.size(); ++i) {
            const NUVPEMReader::Block& block = result.blocks[i];
            EXPECT_EQ(block.label, c.blocks[i].label) << "block " << i;
            EXPECT_EQ(block.der.bytes(), c.blocks[i].der) << "block " << i;
            EXPECT_EQ(block.error.empty(), c.blocks[i].error.empty()) << "block " << i << ": " << block.error;
            EXPECT_NE(block.error.find(c.blocks[i].error), std::string::npos) << block.error;
        }
        EXPECT_EQ(result.error.empty(), c.error.empty()) << result.error;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    }
}

TEST_F(PEMReaderTest, TellsPemFromDer) {
    EXPECT_TRUE(NUVPEMReader::isPem("comment\n" + alicePem));
    EXPECT_FALSE(NUVPEMReader::isPem(std::string(alice.begin(), alice.end())));
    EXPECT_FALSE(NUVPEMReader::isPem(""));
}

}  // namespace
