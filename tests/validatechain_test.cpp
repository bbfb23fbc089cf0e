// Chain validation as the validator operation and the path search reach it:
// which certificate ends a chain, the status an exception becomes, and the
// level-8 chain dump and result messages.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "nuvnativevalidator.h"
#include "nuvptrcontainer.h"
#include "nuvtracescope.h"
#include "nuvutility.h"
#include "nuvvalcert.h"
#include "support/recordingtrace.h"
#include "support/testchain.h"
#include "sys/nuvsysclock.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasnx509certificate.h"

namespace {

using Bytes = TestDer::Bytes;
using Kind = TestChain::Kind;

constexpr time_t kNow = 1893456000;  // 2030-01-01T00:00:00Z
const char kSuccess[] = "Certificate chain was successfully validated.";

std::string failure(int position, int status) {
    return "Cert" + std::to_string(position) + " failed because: " + NUVUtility::getErrorString(status).str();
}

size_t entries(const RecordingTrace& trace, const std::string& scope) {
    size_t n = 0;
    for (const TraceRecord& r : trace.find(NUV_TRACE_ENTRY))
        if (r.text == scope) ++n;
    return n;
}

class ValidateChainTest : public testing::Test {
protected:
    void SetUp() override { NUVSysClock::setFixedTime(kNow); }
    void TearDown() override { NUVSysClock::clearFixedTime(); }

    RecordingTrace trace{~0u, NUV_TRACE_CHAIN | NUV_TRACE_ENTRY};
};

TEST_F(ValidateChainTest, EmptyChainGives575010AndNoChainMessage) {
    TestChain chain;
    NUVASNCertificateContainer empty(NUV_OWNING);
    EXPECT_EQ(chain.validator(chain.der(1))->validateCertificateChain(empty), 575010);
    EXPECT_TRUE(trace.find(NUV_TRACE_CHAIN).empty());
}

// Only the first certificate is tested against the trust anchors: a valid
// chain that starts below the anchor is refused before any check.
TEST_F(ValidateChainTest, ChainNotStartingWithAnAnchorRunsNoCheck) {
    TestChain chain;
    std::vector<Bytes> der = chain.der();
    std::unique_ptr<NUVNativeValidator> validator = chain.validator({der[0]});
    EXPECT_EQ(validator->validateCertificateChain(*TestChain::container({der[1], der[2]})), 575009);
    EXPECT_EQ(entries(trace, "makeCert"), 0u);
    EXPECT_EQ(entries(trace, "validate"), 0u);
    EXPECT_TRUE(trace.find(NUV_TRACE_CHAIN).empty());
    // The same chain from its anchor passes.
    EXPECT_EQ(validator->validateCertificateChain(*TestChain::container(der)), 0);
}

struct EndCase {
    const char* name;
    std::function<void(TestChain&)> edit;
    int status;
    // The position named by the result message, 0 for success; the
    // certificates after it are never examined.
    int failedAt;
};

class ChainEnd : public ValidateChainTest, public testing::WithParamInterface<EndCase> {};

TEST_P(ChainEnd, FirstFailingCertificateEndsTheChain) {
    const EndCase& c = GetParam();
    TestChain chain;
    c.edit(chain);
    EXPECT_EQ(chain.validate(), c.status);
    EXPECT_EQ(entries(trace, "validate"), c.failedAt == 0 ? 3u : static_cast<size_t>(c.failedAt));
    std::vector<TraceRecord> messages = trace.find(NUV_TRACE_CHAIN);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, c.failedAt == 0 ? std::string(kSuccess) : failure(c.failedAt, c.status));
}

INSTANTIATE_TEST_SUITE_P(Cases, ChainEnd,
                         testing::Values(EndCase{"Valid", [](TestChain&) {}, 0, 0},
                                         // The end entity would fail too, with another status.
                                         EndCase{"ExpiredCa",
                                                 [](TestChain& t) {
                                                     t.ca.validity(kNow - 86400, kNow - 1);
                                                     t.ee.version(4);
                                                 },
                                                 575018, 2},
                                         // An unreadable value reaches the validator operation as 575002.
                                         EndCase{"MalformedBasicConstraintsOfTheEndEntity",
                                                 [](TestChain& t) {
                                                     t.ee.rawExtension("2.5.29.19", true, {0x30, 0x03, 0x01, 0x01});
                                                 },
                                                 575002, 3}),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(ValidateChainTest, CertificateThatCannotBeCopiedGives575002) {
    TestChain chain;
    std::vector<Bytes> der = chain.der();
    std::unique_ptr<NUVASNCertificateContainer> certificates = TestChain::container({der[0]});
    certificates->push_back(new NUVASNx509Certificate(0));
    EXPECT_EQ(chain.validator({der[0]})->validateCertificateChain(*certificates), 575002);
    EXPECT_TRUE(trace.find(NUV_TRACE_CHAIN).empty());
}

class ChainDump : public ValidateChainTest, public testing::WithParamInterface<Kind> {};

TEST_P(ChainDump, NamesEveryCertificateFromTheAnchor) {
    TestChain chain(GetParam());
    chain.ca.serial(Bytes{0x0A, 0x1B});
    chain.ee.serial(Bytes{0x00, 0xFF});
    EXPECT_EQ(chain.validate(), 0);
    const std::string heading = GetParam() == Kind::PKIX ? "NUVPKIXValidator" : "NUVNativeValidator";
    std::vector<TraceRecord> messages = trace.find(NUV_TRACE_CHAIN);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "\n" + heading +
                                    " - Validating chain:\n"
                                    " Cert1\n  DN: CN=Anchor,O=Test\n  S#: 01\n"
                                    " Cert2\n  DN: CN=CA,O=Test\n  S#: 0A:1B\n"
                                    " Cert3\n  DN: CN=EE,O=Test\n  S#: 00:FF\n");
    EXPECT_EQ(messages[1].text, kSuccess);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChainDump, testing::Values(Kind::Native, Kind::PKIX),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param == Kind::PKIX ? "PKIX" : "Native");
                         });

// validateChain itself, over check objects the test makes: the path search
// hands it the same objects in every candidate chain.
class ChainValidator : public NUVNativeValidator {
public:
    using NUVNativeValidator::NUVNativeValidator;
    using NUVNativeValidator::validateChain;
};

// A check that raises something that is no host exception.
class ThrowingCert : public NUVValCert {
public:
    ThrowingCert(NUVASNx509Certificate* certificate, NUVValidator* validator)
        : NUVValCert(certificate, validator, true) {}
    int validateVersion() override { throw std::runtime_error("broken check"); }
};

class DirectChainTest : public ValidateChainTest {
protected:
    using Checks = NUVPtrContainer<std::vector<NUVValCert*>>;

    void fill(const std::vector<Bytes>& der, size_t throwingAt = 0) {
        for (size_t i = 0; i < der.size(); ++i) {
            NUVASNx509Certificate* certificate = TestChain::decode(der[i]);
            checks.push_back(i + 1 == throwingAt ? new ThrowingCert(certificate, &validator)
                                                 : validator.makeCert(certificate));
        }
    }

    TestChain chain;
    ChainValidator validator{chain.method()};
    Checks checks{1};
};

// A value that failed to decode must not pass in a later chain because the
// failed read left a CA-looking object behind (cA TRUE, then a truncated
// pathLenConstraint).
TEST_F(DirectChainTest, UndecodableValueFailsEveryChainItIsIn) {
    TestChain halfCA(Kind::Native, false);
    halfCA.anchor.basicConstraints(true);
    halfCA.ca.rawExtension("2.5.29.19", true, {0x30, 0x06, 0x01, 0x01, 0xFF, 0x02, 0x02, 0x01});
    fill(halfCA.der());
    EXPECT_EQ(validator.validateChain(checks), 575002);
    EXPECT_EQ(validator.validateChain(checks), 575002);
    EXPECT_EQ(trace.find(NUV_TRACE_CHAIN, failure(2, 575002)).size(), 2u);
}

TEST_F(DirectChainTest, ExceptionOfNoHostKindGives575001AtItsPosition) {
    fill(chain.der(), 2);
    EXPECT_EQ(validator.validateChain(checks), 575001);
    EXPECT_EQ(trace.find(NUV_TRACE_CHAIN, failure(2, 575001)).size(), 1u);
}

// A decoded name always has text, so the test empties an attribute type in
// memory, as a name the host cannot write would be; an emptied serial
// number cannot be read. The status is the one the same chain gives
// untraced.
TEST_F(DirectChainTest, DumpWritesWhatCannotBeShownAndKeepsTheStatus) {
    fill(chain.der());
    checks[2]->getCertificate().edit_fields().tbsCertificate.subject.at(0)->at(0)->type.empty();
    checks[0]->getCertificate().edit_fields().tbsCertificate.serialNumber.empty();
    trace.enabled = 0;
    const int untraced = validator.validateChain(checks);
    trace.enabled = 1;
    EXPECT_EQ(validator.validateChain(checks), untraced);
    std::vector<TraceRecord> messages = trace.find(NUV_TRACE_CHAIN);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].text.find(" Cert1\n  DN: CN=Anchor,O=Test\n  S#: Bad\n"), std::string::npos)
        << messages[0].text;
    EXPECT_NE(messages[0].text.find(" Cert3\n  DN: (Undecipherable)\n  S#: 03\n"), std::string::npos)
        << messages[0].text;
}

}  // namespace
