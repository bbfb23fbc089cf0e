// The names of every PKITS certificate and CRL: our RFC 2253 text against
// what the openssl command prints, and the name-chaining cases of the suite
// under our name comparison. Only the Name elements are decoded, found by a
// short walk over the fields before them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "nuvasnutility.h"
#include "nuvexception.h"
#include "support/opensslnametext.h"
#include "support/pkitsdata.h"
#include "x509/nuvasnx500name.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

const fs::path kPkits = PkitsData::dir();

Bytes readFile(const fs::path& file) { return PkitsData::read(file); }

// Steps through DER one element at a time; a malformed element throws.
class DerWalk {
public:
    explicit DerWalk(NUVASNCBuffer at) : at_(at) {}

    // Continues inside the element here.
    DerWalk& enter() {
        NUVASNHeader header = peek();
        if (!header.constructed) throw std::runtime_error("not a constructed element");
        at_ = NUVASNCBuffer(at_.data + header.headerLength, header.length);
        return *this;
    }
    DerWalk& skip() {
        take();
        return *this;
    }
    DerWalk& skipIf(uint8_t cls, uint32_t tag) {
        NUVASNHeader header = peek();
        if (header.cls == cls && header.tag == tag) skip();
        return *this;
    }
    // The whole element here; the walk moves past it.
    NUVASNCBuffer take() {
        NUVASNHeader header = peek();
        NUVASNCBuffer element(at_.data, header.headerLength + header.length);
        at_.advance(element.length);
        return element;
    }

private:
    // Reads the header without moving at_. The loops over the files catch the std::runtime_error,
    // report the file and go on.
    NUVASNHeader peek() const {
        NUVASNHeader header;
        if (NUVASNHeader::parse(at_, header) != 0) throw std::runtime_error("malformed element");
        return header;
    }
    NUVASNCBuffer at_;
};

// Both are built from pointers into the file's bytes, which the callers keep while they use the
// names. For a CRL the subject stays default-constructed.
struct Names {
    NUVASNCBuffer issuer;
    NUVASNCBuffer subject;
};

// Certificate: TBSCertificate { [0] version OPTIONAL, serial, signature, issuer, validity, subject, ... }
Names certificateNames(const Bytes& der) {
    DerWalk tbs(NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())));
    // The two enter calls open Certificate and TBSCertificate. A v1 certificate omits the [0]
    // version, hence skipIf; the two skips pass serial and signature.
    tbs.enter().enter().skipIf(NUVASN_CLASS_CONTEXT, 0).skip().skip();
    Names names;
    names.issuer = tbs.take();
    // The skip passes validity, which lies between the two names, so the issuer has to be taken
    // first.
    names.subject = tbs.skip().take();
    return names;
}

// CertificateList: TBSCertList { version INTEGER OPTIONAL, signature, issuer, ... }
Names crlNames(const Bytes& der) {
    DerWalk tbs(NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())));
    // A v1 CRL has no version. The signature that then comes first is a SEQUENCE, so the test for
    // INTEGER (universal tag 2) cannot skip it by mistake.
    tbs.enter().enter().skipIf(NUVASN_CLASS_UNIVERSAL, 2).skip();
    return Names{tbs.take(), NUVASNCBuffer()};
}

std::string ourText(const NUVASNCBuffer& element) {
    NUVASNx500Name name(0);
    NUVASNUtility::setDEREncoding(element, name);
    return NUVASNUtility::getRFC2253String(name).str();
}

std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory order is unspecified; sorting gives the same order of queries and failures on each
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

class PkitsNames : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::is_directory(kPkits / "certs") || !fs::is_directory(kPkits / "crls"))
            GTEST_SKIP() << "PKITS data not found under " << kPkits;
    }
};

TEST_F(PkitsNames, TextEqualsOpensslForEveryCertificateAndCrl) {
    if (!OpensslNameText::available()) GTEST_SKIP() << "the openssl command is not available";
    using Field = OpensslNameText::Field;
    std::vector<OpensslNameText::Query> queries;
    std::vector<std::string> ours;
    // queries and ours grow in step, one entry each per call, so index i means the same file and
    // field in both.
    auto add = [&](const fs::path& file, Field field, const NUVASNCBuffer& element) {
        queries.push_back({file, field});
        try {
            ours.push_back(ourText(element));
        } catch (const NUVException& e) {
            // An entry is needed here too, or later texts would be compared with the wrong file.
            // The marker then shows up as an ordinary mismatch.
            ours.push_back("<error " + std::to_string(e.getError()) + ">");
        }
    };
    for (const fs::path& file : filesIn(kPkits / "certs")) {
        const Bytes der = readFile(file);
        try {
            // Both names are located before either is added, so a certificate that cannot be
            // walked adds no queries.
            const Names names = certificateNames(der);
            add(file, Field::CertSubject, names.subject);
            add(file, Field::CertIssuer, names.issuer);
        } catch (const std::runtime_error& e) {
            ADD_FAILURE() << file << ": " << e.what();
        }
    }
    for (const fs::path& file : filesIn(kPkits / "crls")) {
        const Bytes der = readFile(file);
        try {
            add(file, Field::CrlIssuer, crlNames(der).issuer);
        } catch (const std::runtime_error& e) {
            ADD_FAILURE() << file << ": " << e.what();
        }
    }
    // Keeps a sparse data folder from passing. A certificate gives two queries and a CRL one, so
    // 200 certificates with 100 CRLs make exactly 500 and still fail.
    ASSERT_GT(queries.size(), 500u);
    const auto theirs = OpensslNameText::run(queries);
    for (size_t i = 0; i < queries.size(); ++i) {
        // ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(theirs[i].has_value()) << queries[i].file;
        EXPECT_EQ(ours[i], *theirs[i]) << queries[i].file << " field " << static_cast<int>(queries[i].field);
    }
}

struct ChainCase {
    const char* child;
    const char* issuer;
    bool same;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChainCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.child; }

class PkitsNameChaining : public PkitsNames, public testing::WithParamInterface<ChainCase> {};

// The issuer name of the child against the subject name of its CA.
TEST_P(PkitsNameChaining, IssuerMatchesSubjectOfCa) {
    const Bytes child = readFile(kPkits / "certs" / GetParam().child);
    const Bytes ca = readFile(kPkits / "certs" / GetParam().issuer);
    NUVASNx500Name issuer(0), subject(0);
    NUVASNUtility::setDEREncoding(certificateNames(child).issuer, issuer);
    NUVASNUtility::setDEREncoding(certificateNames(ca).subject, subject);
    const int forward = NUVASNx500Name::compare(issuer, subject);
    EXPECT_EQ(forward == 0, GetParam().same);
    // Asks for the exact negation, not just the opposite sign: 1 one way requires -1 the other.
    EXPECT_EQ(NUVASNx500Name::compare(subject, issuer), -forward);
}

// No name generator is given, so the cases are numbered from 0 and PrintTo tells which child is
// meant. The two pairs that must differ catch a comparison that calls everything equal.
INSTANTIATE_TEST_SUITE_P(
    Suite, PkitsNameChaining,
    testing::Values(ChainCase{"ValidNameChainingWhitespaceTest3EE.crt", "GoodCACert.crt", true},
                    ChainCase{"ValidNameChainingWhitespaceTest4EE.crt", "GoodCACert.crt", true},
                    ChainCase{"ValidNameChainingCapitalizationTest5EE.crt", "GoodCACert.crt", true},
                    ChainCase{"ValidNameUIDsTest6EE.crt", "UIDCACert.crt", true},
                    ChainCase{"ValidRolloverfromPrintableStringtoUTF8StringTest10EE.crt",
                              "RolloverfromPrintableStringtoUTF8StringCACert.crt", true},
                    ChainCase{"ValidUTF8StringCaseInsensitiveMatchTest11EE.crt",
                              "UTF8StringCaseInsensitiveMatchCACert.crt", true},
                    ChainCase{"InvalidNameChainingTest1EE.crt", "GoodCACert.crt", false},
                    ChainCase{"InvalidNameChainingOrderTest2EE.crt", "NameOrderingCACert.crt", false}));

}  // namespace
