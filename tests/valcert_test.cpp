// The X.509 checks of each certificate, run as a caller runs them: a chain
// of anchor, CA and end entity through validateCertificateChain, with one
// field changed per case.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "nuvvalerrors.h"
#include "nuvtracescope.h"
#include "support/recordingtrace.h"
#include "support/testchain.h"
#include "sys/nuvsysclock.h"

namespace {

using Bytes = TestDer::Bytes;
using Kind = TestChain::Kind;
using Edit = std::function<void(TestChain&)>;

// 2030-01-01T00:00:00Z, inside the builders' default validity.
constexpr time_t kNow = 1893456000;
constexpr time_t kDay = 86400;
const char kPrivateOid[] = "1.3.6.1.4.1.55555.1";
const char kAnyPolicy[] = "2.5.29.32.0";

Bytes otherNameOnly() {
    return TestDer::sequence({TestDer::tlv(
        TestDer::context(0, true), TestDer::cat({TestDer::oid("1.3.6.1.5.5.7.8.4"),
                                                 TestDer::tlv(TestDer::context(0, true), TestDer::text(0x0C, "x"))}))});
}

// Flips the last octet of the signature, which leaves its encoding well formed.
void spoilSignature(Bytes& der) { der.back() ^= 0x01; }

// Replaces the outer signature algorithm (the last copy of the identifier)
// by another of the same length.
void swapOuterAlgorithm(Bytes& der) {
    const TestKey& anchorKey = TestChain::key(1);
    const Bytes inner = anchorKey.signatureAlgorithm("SHA256");
    const Bytes other = anchorKey.signatureAlgorithm("SHA384");
    ASSERT_EQ(inner.size(), other.size());
    auto at = std::find_end(der.begin(), der.end(), inner.begin(), inner.end());
    ASSERT_NE(at, der.end());
    std::copy(other.begin(), other.end(), at);
}

// Every test runs at kNow unless it moves the clock; the real clock is back
// afterwards.
class AtFixedTime : public testing::Test {
protected:
    void SetUp() override { NUVSysClock::setFixedTime(kNow); }
    void TearDown() override { NUVSysClock::clearFixedTime(); }
};

struct ChainCase {
    const char* name;
    int status;
    Edit edit = {};
    size_t length = 3;
    time_t now = kNow;
    Kind kind = Kind::Native;
    // Changes the DER of the certificate at this position after signing.
    size_t tamperAt = 0;
    std::function<void(Bytes&)> tamper = {};
};

class ChainChecks : public AtFixedTime, public testing::WithParamInterface<ChainCase> {};

TEST_P(ChainChecks, Status) {
    const ChainCase& c = GetParam();
    NUVSysClock::setFixedTime(c.now);
    TestChain chain(c.kind);
    if (c.edit) c.edit(chain);
    std::vector<Bytes> der = chain.der(c.length);
    if (c.tamperAt != 0) c.tamper(der.at(c.tamperAt - 1));
    EXPECT_EQ(chain.validate(der), c.status);
}

std::string caseName(const testing::TestParamInfo<ChainCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    NameChaining, ChainChecks,
    testing::Values(ChainCase{"ValidChain", 0}, ChainCase{"ValidChainPKIX", 0, {}, 3, kNow, Kind::PKIX},
                    ChainCase{"AnchorAlone", 0, {}, 1},
                    ChainCase{"EmptyIssuerName", 575045, [](TestChain& t) { t.ca.issuer({}); }},
                    // The anchor's empty subject fails at its own check, as the issuer's subject.
                    ChainCase{"EmptyAnchorName", 575045,
                              [](TestChain& t) {
                                  t.anchor.subject({});
                                  t.ca.issuer({});
                              }},
                    ChainCase{"IssuerNameMismatch", 575046, [](TestChain& t) { t.ee.issuer(TestChain::name(1)); }},
                    ChainCase{"AnchorNotSelfIssued", 575046,
                              [](TestChain& t) {
                                  t.anchor.issuer({{"CN", "Elsewhere"}});
                              }},
                    // Name chaining comes before the signature.
                    ChainCase{"MismatchBeatsBadSignature", 575046,
                              [](TestChain& t) {
                                  t.ca.issuer({{"CN", "Elsewhere"}});
                              },
                              3, kNow, Kind::Native, 2, spoilSignature}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Signature, ChainChecks,
    testing::Values(ChainCase{"InnerOuterAlgorithmsDiffer", 575011, {}, 3, kNow, Kind::Native, 2, swapOuterAlgorithm},
                    // The same algorithm with NULL parameters outside and none inside.
                    ChainCase{"InnerOuterParametersDiffer", 575011,
                              [](TestChain& t) {
                                  t.ca.outerAlgorithm(
                                      TestDer::withNullParameters(TestChain::key(1).signatureAlgorithm("SHA256")));
                              }},
                    ChainCase{"BadSignature", 575012, {}, 3, kNow, Kind::Native, 3, spoilSignature},
                    // The anchor is trusted as it is: its signature is not examined.
                    ChainCase{"AnchorSignatureNotExamined", 0, {}, 3, kNow, Kind::Native, 1, spoilSignature}),
    caseName);

// The end entity is last, so no CA rule applies to its version cases.
INSTANTIATE_TEST_SUITE_P(
    Version, ChainChecks,
    testing::Values(
        ChainCase{"V1", 0, [](TestChain& t) { t.ee.version(1); }},
        ChainCase{"V1WithSubjectUniqueId", 575013, [](TestChain& t) { t.ee.version(1).subjectUniqueId({0x01}); }},
        ChainCase{"V1WithIssuerUniqueId", 575013, [](TestChain& t) { t.ee.version(1).issuerUniqueId({0x01}); }},
        ChainCase{"V1WithUniqueIdAndExtensions", 575014,
                  [](TestChain& t) { t.ee.version(1).subjectUniqueId({0x01}).subjectKeyId(); }},
        ChainCase{"V2WithUniqueIds", 0,
                  [](TestChain& t) { t.ee.version(2).issuerUniqueId({0x01}).subjectUniqueId({0x02}); }},
        ChainCase{"V2WithExtensions", 575014, [](TestChain& t) { t.ee.version(2).subjectKeyId(); }},
        ChainCase{"VersionValue3", 575015, [](TestChain& t) { t.ee.version(4); }},
        ChainCase{"VersionValueMinus1", 575015, [](TestChain& t) { t.ee.version(0); }},
        // The version is checked before the validity.
        ChainCase{"VersionBeatsExpiry", 575015, [](TestChain& t) { t.ee.version(4).validity(kNow - kDay, kNow - 1); }}),
    caseName);

Edit eeValid(time_t notBefore, time_t notAfter) {
    return [=](TestChain& t) { t.ee.validity(notBefore, notAfter); };
}

// Times from 2050 are GeneralizedTime, earlier ones UTCTime: the two forms
// compare as the instants they name. The anchor and the CA last until 2060.
constexpr time_t k2050 = CertBuilder::kDefaultEnd + 1;
constexpr time_t k2060 = 2840140800;
Edit acrossForms(time_t notBefore, time_t notAfter) {
    return [=](TestChain& t) {
        t.anchor.validity(CertBuilder::kDefaultStart, k2060);
        t.ca.validity(CertBuilder::kDefaultStart, k2060);
        t.ee.validity(notBefore, notAfter);
    };
}

// A clock before 1950 reads as a GeneralizedTime; one past 9999 is no
// time at all, and the check fails as an ASN.1 exception.
constexpr time_t k1949 = -631152001;
constexpr time_t kYear10000 = 253402300800;

INSTANTIATE_TEST_SUITE_P(
    Validity, ChainChecks,
    testing::Values(ChainCase{"NowIsNotBefore", 0, eeValid(kNow, kNow + kDay)},
                    ChainCase{"NowIsNotAfter", 0, eeValid(kNow - kDay, kNow)},
                    ChainCase{"NotYetValid", 575017, eeValid(kNow + 1, kNow + kDay)},
                    ChainCase{"Expired", 575018, eeValid(kNow - kDay, kNow - 1)},
                    ChainCase{"InvertedAroundNow", 575016, eeValid(kNow + kDay, kNow - kDay)},
                    ChainCase{"InvertedInThePast", 575016, eeValid(kNow - kDay, kNow - 2 * kDay)},
                    ChainCase{"UtcNotAfterBeforeGeneralizedNow", 575018,
                              acrossForms(CertBuilder::kDefaultStart, CertBuilder::kDefaultEnd), 3, k2050},
                    ChainCase{"GeneralizedNotBeforeAfterUtcNow", 575017, acrossForms(k2050, k2060), 3,
                              CertBuilder::kDefaultEnd},
                    ChainCase{"NowIsGeneralizedNotBefore", 0, acrossForms(k2050, k2060), 3, k2050},
                    ChainCase{"ClockBefore1950", 575017, {}, 3, k1949},
                    ChainCase{"ClockPastYear9999", NUVVAL_ERR_ASN_EXCEPTION, {}, 3, kYear10000},
                    ChainCase{"AnchorExpired", 575018, [](TestChain& t) { t.anchor.validity(kNow - kDay, kNow - 1); }},
                    // The validity comes before the extensions.
                    ChainCase{"ExpiryBeatsUnknownCritical", 575018,
                              [](TestChain& t) {
                                  t.ee.validity(kNow - kDay, kNow - 1).rawExtension(kPrivateOid, true, {0x05, 0x00});
                              }}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Extensions, ChainChecks,
    testing::Values(
        ChainCase{"UnknownCritical", 575019,
                  [](TestChain& t) {
                      t.ee.rawExtension(kPrivateOid, true, {0x05, 0x00});
                  }},
        ChainCase{"UnknownNonCritical", 0,
                  [](TestChain& t) {
                      t.ee.rawExtension(kPrivateOid, false, {0x05, 0x00});
                  }},
        ChainCase{"Duplicate", 575020, [](TestChain& t) { t.ee.subjectKeyId().subjectKeyId(); }},
        ChainCase{"UnknownCriticalBeatsDuplicate", 575019,
                  [](TestChain& t) {
                      t.ee.subjectKeyId().subjectKeyId().rawExtension(kPrivateOid, true, {0x05, 0x00});
                  }},
        // CertificatePolicies is unknown to the X.509 rules and known to PKIX.
        ChainCase{"CriticalPoliciesX509", 575019, [](TestChain& t) { t.ee.certificatePolicies({kAnyPolicy}, true); }},
        ChainCase{"CriticalPoliciesPKIX", 0,
                  [](TestChain& t) {
                      t.anchor.certificatePolicies({kAnyPolicy});
                      t.ca.certificatePolicies({kAnyPolicy});
                      t.ee.certificatePolicies({kAnyPolicy}, true);
                  },
                  3, kNow, Kind::PKIX},
        ChainCase{"CriticalIssuerAltNameUnhandled", 575024,
                  [](TestChain& t) { t.ca.rawExtension("2.5.29.18", true, otherNameOnly()); }},
        ChainCase{"NonCriticalIssuerAltNameUnhandled", 0,
                  [](TestChain& t) { t.ca.rawExtension("2.5.29.18", false, otherNameOnly()); }},
        ChainCase{"CriticalSubjectAltNameUnhandled", 575030,
                  [](TestChain& t) { t.ee.rawExtension("2.5.29.17", true, otherNameOnly()); }},
        ChainCase{"CriticalSubjectAltNameHandled", 0,
                  [](TestChain& t) { t.ee.subjectAltName({TestGeneralName::dns("ee.test")}, true); }},
        // A critical extension must be understood: one whose value does not
        // decode fails the certificate even where no check reads the value.
        ChainCase{"MalformedCriticalKeyUsageOfEndEntity", 575002,
                  [](TestChain& t) { t.ee.rawExtension("2.5.29.15", true, {0x04, 0x00}); }},
        ChainCase{"MalformedCriticalKeyUsageOfEndEntityPKIX", 575002,
                  [](TestChain& t) { t.ee.rawExtension("2.5.29.15", true, {0x04, 0x00}); }, 3, kNow, Kind::PKIX},
        ChainCase{"MalformedCriticalDistributionPoints", 575002,
                  [](TestChain& t) { t.ee.rawExtension("2.5.29.31", true, {0x05, 0x00}); }},
        // The revocation step reads the distribution points, critical or not.
        ChainCase{"MalformedNonCriticalDistributionPoints", 575002,
                  [](TestChain& t) { t.ee.rawExtension("2.5.29.31", false, {0x05, 0x00}); }},
        ChainCase{
            "IssuerAltNameBeforeSubjectAltName", 575024,
            [](TestChain& t) {
                t.ee.rawExtension("2.5.29.17", true, otherNameOnly()).rawExtension("2.5.29.18", true, otherNameOnly());
            }}),
    caseName);

// A CA that excludes the mailboxes of evil.com, over an end entity whose
// subject carries such a mailbox.
void excludedSubjectEmail(TestChain& t) {
    t.ca.nameConstraints({}, {TestGeneralName::email("evil.com")});
    t.ee.subject({{"O", "Test"}, {"CN", "EE"}, {"emailAddress", "x@evil.com"}});
}

// NameConstraints as given: each list is [0] or [1] around its subtrees.
Edit caNameConstraints(Bytes value) {
    return [=](TestChain& t) { t.ca.rawExtension("2.5.29.30", true, value); };
}

const Bytes kOneSubtree = TestDer::sequence({TestGeneralName::dns("example.com").der()});

// GeneralNames and GeneralSubtrees hold at least one name and
// NameConstraints at least one of its two lists; an empty one is a
// malformed extension, not one that says nothing.
INSTANTIATE_TEST_SUITE_P(
    EmptyNameLists, ChainChecks,
    testing::Values(
        ChainCase{"EmptySubjectAltName", 575002, [](TestChain& t) { t.ee.subjectAltName({}); }},
        ChainCase{"EmptySubjectAltNamePKIX", 575002, [](TestChain& t) { t.ee.subjectAltName({}); }, 3, kNow,
                  Kind::PKIX},
        ChainCase{"EmptyIssuerAltName", 575002, [](TestChain& t) { t.ca.issuerAltName({}); }},
        ChainCase{"ExcludedSubjectEmail", 575050, excludedSubjectEmail, 3, kNow, Kind::PKIX},
        // An empty SubjectAltName does not stand in for the subject's mailboxes.
        ChainCase{"ExcludedSubjectEmailBesideAnEmptySubjectAltName", 575002,
                  [](TestChain& t) {
                      excludedSubjectEmail(t);
                      t.ee.subjectAltName({});
                  },
                  3, kNow, Kind::PKIX},
        ChainCase{"EmptyNameConstraints", 575002, [](TestChain& t) { t.ca.nameConstraints({}, {}); }, 3, kNow,
                  Kind::PKIX},
        ChainCase{"EmptyPermittedSubtrees", 575002,
                  caNameConstraints(TestDer::sequence({TestDer::tlv(TestDer::context(0, true), {})})), 3, kNow,
                  Kind::PKIX},
        ChainCase{"EmptyExcludedSubtrees", 575002,
                  caNameConstraints(TestDer::sequence({TestDer::tlv(TestDer::context(0, true), kOneSubtree),
                                                       TestDer::tlv(TestDer::context(1, true), {})})),
                  3, kNow, Kind::PKIX}),
    caseName);

// KeyUsage binds a CA key whether or not it is marked critical; it is not
// examined for the end entity.
INSTANTIATE_TEST_SUITE_P(
    KeyUsage, ChainChecks,
    testing::Values(ChainCase{"CaKeyCertSign", 0, [](TestChain& t) { t.ca.keyUsage(CertBuilder::KeyCertSign, false); }},
                    ChainCase{"CaNonCriticalWithoutKeyCertSign", 575028,
                              [](TestChain& t) {
                                  t.ca.keyUsage(CertBuilder::CrlSign | CertBuilder::DigitalSignature, false);
                              }},
                    ChainCase{"CaCriticalWithoutKeyCertSign", 575028,
                              [](TestChain& t) { t.ca.keyUsage(CertBuilder::CrlSign, true); }},
                    ChainCase{"AnchorWithoutKeyCertSign", 575028,
                              [](TestChain& t) { t.anchor.keyUsage(CertBuilder::DigitalSignature); }},
                    // A chain of one: the anchor is the end entity.
                    ChainCase{"AnchorAloneWithoutKeyCertSign", 0,
                              [](TestChain& t) { t.anchor.keyUsage(CertBuilder::DigitalSignature); }, 1},
                    ChainCase{"EndEntityWithoutKeyCertSign", 0,
                              [](TestChain& t) { t.ee.keyUsage(CertBuilder::DigitalSignature); }}),
    caseName);

struct BasicCase {
    const char* name;
    int status;
    Edit edit;
    Kind kind = Kind::Native;
    bool requireCABasicConstraints = false;
    std::optional<long> anchorPathLen = {};
};

class BasicConstraintsChecks : public AtFixedTime, public testing::WithParamInterface<BasicCase> {};

// The anchor has BasicConstraints cA; each case gives the CA and the end
// entity theirs.
TEST_P(BasicConstraintsChecks, Status) {
    const BasicCase& c = GetParam();
    TestChain chain(c.kind, false);
    chain.anchor.basicConstraints(true, c.anchorPathLen);
    chain.method().requireCABasicConstraints = c.requireCABasicConstraints;
    c.edit(chain);
    EXPECT_EQ(chain.validate(), c.status);
}

Edit caWith(bool cA, std::optional<long> pathLen, unsigned keyUsage = 0) {
    return [=](TestChain& t) {
        t.ca.basicConstraints(cA, pathLen);
        if (keyUsage != 0) t.ca.keyUsage(keyUsage);
    };
}

std::string basicName(const testing::TestParamInfo<BasicCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    PathLength, BasicConstraintsChecks,
    testing::Values(
        // The anchor is followed by one CA before the end entity.
        BasicCase{"AnchorPathLen0", 575027, caWith(true, {}), Kind::Native, false, 0},
        BasicCase{"AnchorPathLen1", 0, caWith(true, {}), Kind::Native, false, 1},
        BasicCase{"NegativeAnchorPathLen", 575002, caWith(true, {}), Kind::Native, false, -1},
        BasicCase{"CaPathLen0", 0, caWith(true, 0)}, BasicCase{"CaPathLen0PKIX", 0, caWith(true, 0), Kind::PKIX},
        BasicCase{"NegativeCaPathLen", 575002, caWith(true, -1)}, BasicCase{"CaNotCA", 575025, caWith(false, {})},
        // KeyUsage comes first: keyCertSign without cA is 575029, no keyCertSign 575028.
        BasicCase{"CaNotCAWithCrlSign", 575029, caWith(false, {}, CertBuilder::CrlSign)},
        BasicCase{"CaNotCAWithoutKeyCertSign", 575028, caWith(false, {}, CertBuilder::DigitalSignature)},
        BasicCase{"EndEntityNotCAWithPathLen", 0,
                  [](TestChain& t) {
                      caWith(true, {})(t);
                      t.ee.basicConstraints(false, 2);
                  }}),
    basicName);

// A v3 certificate is a CA only by its BasicConstraints; for v1 and v2 the
// method object decides.
INSTANTIATE_TEST_SUITE_P(
    Missing, BasicConstraintsChecks,
    testing::Values(BasicCase{"V3CaWithoutBasicConstraints", 575025,
                              [](TestChain& t) { t.ca.keyUsage(CertBuilder::KeyCertSign); }},
                    BasicCase{"V3CaWithoutExtensions", 575025, [](TestChain&) {}},
                    BasicCase{"V3CaWithoutExtensionsRequired", 575025, [](TestChain&) {}, Kind::Native, true},
                    BasicCase{"V1Ca", 0, [](TestChain& t) { t.ca.version(1); }},
                    BasicCase{"V1CaRequired", 575025, [](TestChain& t) { t.ca.version(1); }, Kind::Native, true},
                    BasicCase{"V2CaRequired", 575025, [](TestChain& t) { t.ca.version(2); }, Kind::Native, true},
                    BasicCase{"EndEntityWithoutBasicConstraintsRequired", 0,
                              [](TestChain& t) { t.ca.basicConstraints(true); }, Kind::Native, true}),
    basicName);

TEST_F(AtFixedTime, PathLenOfANonCAEndEntityIsTracedAndIgnored) {
    TestChain chain;
    chain.ee.basicConstraints(false, 0);
    RecordingTrace trace(~0u, NUV_TRACE_DIAGNOSTIC);
    EXPECT_EQ(chain.validate(), 0);
    EXPECT_EQ(trace
                  .find(NUV_TRACE_DIAGNOSTIC,
                        "Warning: Bad certificate--BasicConstraints.pathLength specified for "
                        "non-CA certificate, ignoring error.")
                  .size(),
              1u);
}

}  // namespace
