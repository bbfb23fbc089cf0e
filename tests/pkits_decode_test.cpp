// Every PKITS certificate and CRL through the object model: it decodes,
// writes back the bytes it came from, and encodes afresh (every cached
// encoding dropped) to the same DER. Every truncation of each file and a
// few thousand single-byte mutations decode to an error or a value, never
// to a fault the sanitizers would report.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "nuvasnutility.h"
#include "support/pkitsdata.h"
#include "nuvexception.h"
#include "x509/nuvasncertificatelistex.h"
#include "x509/nuvasnx509certificate.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using Make = std::function<std::unique_ptr<NUVASNObject>()>;

const fs::path kPkits = PkitsData::dir();

struct Sample {
    std::string name;
    Bytes der;
    Make make;
};

std::vector<Sample> loadSamples() {
    const std::pair<const char*, Make> folders[] = {
        {"certs", [] { return std::make_unique<NUVASNx509Certificate>(0); }},
        {"crls", [] { return std::make_unique<NUVASNCertificateListEx>(0); }},
    };
    std::vector<Sample> samples;
    for (const auto& [folder, make] : folders) {
        if (!fs::is_directory(kPkits / folder)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(kPkits / folder)) {
            samples.push_back({entry.path().filename().string(), PkitsData::read(entry.path()), make});
        }
    }
    return samples;
}

// Decodes the bytes; true on success, false on a refusal by exception.
bool decodes(const Bytes& bytes, NUVASNObject& into) {
    try {
        NUVASNUtility::setDEREncoding(NUVASNCBuffer(bytes.data(), static_cast<uint32_t>(bytes.size())), into);
        return true;
    } catch (const NUVASNException&) {
        return false;
    }
}

class PkitsDecode : public testing::Test {
protected:
    void SetUp() override {
        samples_ = loadSamples();
        if (samples_.empty()) GTEST_SKIP() << "PKITS data not found under " << kPkits;
    }
    std::vector<Sample> samples_;
};

TEST_F(PkitsDecode, EveryFileDecodesAndEncodesToItsOwnBytes) {
    for (const Sample& sample : samples_) {
        SCOPED_TRACE(sample.name);
        std::unique_ptr<NUVASNObject> object = sample.make();
        ASSERT_TRUE(decodes(sample.der, *object));
        EXPECT_EQ(NUVASNUtility::getDEREncoding(*object).bytes(), sample.der) << "as received";
        object->invalidate_encoding();
        EXPECT_EQ(NUVASNUtility::getDEREncoding(*object).bytes(), sample.der) << "encoded afresh";
    }
}

// What a certificate's encoding does not show of its value: the decoded
// text of its subject and the arcs of its signature algorithm.
std::string decodedText(const NUVASNObject& object) {
    const auto* certificate = dynamic_cast<const NUVASNx509Certificate*>(&object);
    if (certificate == nullptr) return "";
    return NUVASNUtility::getRFC2253String(certificate->subject(), false, 5).str() + "|" +
           certificate->fields().tbsCertificate.signature.algorithm.to_string();
}

// A copy holds the whole value: it writes the same bytes, also encoded
// afresh from its members, and outlives the object it was copied from.
TEST_F(PkitsDecode, EveryDecodedFileCopiesToTheSameValue) {
    for (const Sample& sample : samples_) {
        SCOPED_TRACE(sample.name);
        std::unique_ptr<NUVASNObject> copy = sample.make();
        std::string text;
        {
            std::unique_ptr<NUVASNObject> original = sample.make();
            ASSERT_TRUE(decodes(sample.der, *original));
            ASSERT_EQ(copy->copy_value(*original), 0);
            text = decodedText(*original);
        }
        EXPECT_EQ(NUVASNUtility::getDEREncoding(*copy).bytes(), sample.der) << "as copied";
        EXPECT_EQ(decodedText(*copy), text);
        copy->invalidate_encoding();
        EXPECT_EQ(NUVASNUtility::getDEREncoding(*copy).bytes(), sample.der) << "encoded afresh";
    }
}

TEST_F(PkitsDecode, EveryTruncationIsRefused) {
    for (const Sample& sample : samples_) {
        SCOPED_TRACE(sample.name);
        std::unique_ptr<NUVASNObject> object = sample.make();
        for (size_t length = 0; length < sample.der.size(); ++length) {
            const Bytes prefix(sample.der.begin(), sample.der.begin() + length);
            EXPECT_FALSE(decodes(prefix, *object)) << "length " << length;
        }
    }
}

// Fixed seed: the same mutations every run.
TEST_F(PkitsDecode, SingleByteMutationsDecodeOrAreRefused) {
    std::mt19937 random(20261226);
    constexpr int kMutations = 4000;
    int refused = 0;
    for (int i = 0; i < kMutations; ++i) {
        const Sample& sample = samples_[random() % samples_.size()];
        Bytes mutated = sample.der;
        mutated[random() % mutated.size()] ^= static_cast<unsigned char>(1 + random() % 255);
        std::unique_ptr<NUVASNObject> object = sample.make();
        if (!decodes(mutated, *object)) {
            ++refused;
            continue;
        }
        // What decodes must encode back to the bytes it came from.
        EXPECT_EQ(NUVASNUtility::getDEREncoding(*object).bytes(), mutated) << sample.name;
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
