// The check of one CRL against the end entity of a test chain and its
// issuer, the CA: one change to the CRL, the chain or the place the CRL was
// fetched for per case.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "nuvasnutility.h"
#include "nuvnativevalidator.h"
#include "nuvtracescope.h"
#include "nuvvalcert.h"
#include "nuvvalcrl.h"
#include "support/crlbuilder.h"
#include "support/recordingtrace.h"
#include "support/testchain.h"
#include "sys/nuvsysclock.h"
#include "x509/nuvasncertificatelist.h"
#include "x509/nuvasngeneralname.h"
#include "x509/nuvasnx509certificate.h"

namespace {

using Bytes = TestDer::Bytes;
using Kind = TestChain::Kind;

// 2030-01-01T00:00:00Z, inside the builders' default validity.
constexpr time_t kNow = 1893456000;
constexpr time_t kDay = 86400;
constexpr long kSubjectSerial = 3;
const char kCrlUri[] = "http://crl.example/ca.crl";
const char kPrivateOid[] = "1.3.6.1.4.1.55555.1";

NUVASNCBuffer view(const Bytes& der) { return NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())); }

Bytes nullValue() { return TestDer::tlv(0x05, {}); }

Bytes otherNameOnly() {
    return TestDer::sequence({TestDer::tlv(
        TestDer::context(0, true), TestDer::cat({TestDer::oid("1.3.6.1.5.5.7.8.4"),
                                                 TestDer::tlv(TestDer::context(0, true), TestDer::text(0x0C, "x"))}))});
}

// What the CRL was fetched for: the subject's issuer name, or kCrlUri.
enum class Fetched { ByIssuerName, ByUri };

struct CrlCase {
    const char* name;
    int status;
    std::function<void(CrlBuilder&)> crl;
    std::function<void(TestChain&)> chain = {};
    Kind kind = Kind::Native;
    Fetched fetched = Fetched::ByIssuerName;
    // The chain position whose key signs the CRL (2 is the subject's issuer).
    size_t signer = 2;
    std::function<void(Bytes&)> tamper = {};
};

class CrlChecks : public testing::TestWithParam<CrlCase> {
protected:
    void SetUp() override { NUVSysClock::setFixedTime(kNow); }
    void TearDown() override { NUVSysClock::clearFixedTime(); }
};

TEST_P(CrlChecks, Status) {
    const CrlCase& c = GetParam();
    TestChain chain(c.kind);
    if (c.chain) c.chain(chain);
    const std::vector<Bytes> der = chain.der();
    const std::unique_ptr<NUVNativeValidator> validator = chain.validator({der[0]});
    const std::unique_ptr<NUVValCert> issuer(validator->makeCert(TestChain::decode(der[1])));
    const std::unique_ptr<NUVValCert> subject(validator->makeCert(TestChain::decode(der[2])));

    CrlBuilder builder;
    builder.issuer(TestChain::name(2));
    c.crl(builder);
    Bytes crlDer = builder.sign(TestChain::key(c.signer));
    if (c.tamper) c.tamper(crlDer);
    auto list = std::make_unique<NUVASNCertificateList>(0);
    NUVASNUtility::setDEREncoding(view(crlDer), *list);
    NUVValCRL crl(list.release());

    NUVASNGeneralName uri(0);
    NUVASNUtility::setDEREncoding(view(TestGeneralName::uri(kCrlUri).der()), uri);
    const bool byName = c.fetched == Fetched::ByIssuerName;
    EXPECT_EQ(crl.validate(*subject, *issuer, byName ? &subject->getCertificate().issuer() : nullptr,
                           byName ? nullptr : &uri.uniformResourceIdentifier, &validator->getAlgorithmFactory()),
              c.status);
}

std::string caseName(const testing::TestParamInfo<CrlCase>& info) { return info.param.name; }

void spoilSignature(Bytes& der) { der.back() ^= 0x01; }

void revokeSubject(CrlBuilder& b) { b.revoke(kSubjectSerial, kNow - kDay); }

INSTANTIATE_TEST_SUITE_P(
    Listing, CrlChecks,
    testing::Values(CrlCase{"NotListed", 575035, [](CrlBuilder& b) { b.revoke(9, kNow - kDay); }},
                    CrlCase{"Listed", 0, revokeSubject},
                    CrlCase{"ListedFromTomorrow", 575035, [](CrlBuilder& b) { b.revoke(kSubjectSerial, kNow + kDay); }},
                    CrlCase{"NoEntriesNoNextUpdate", 575035, [](CrlBuilder& b) { b.nextUpdate({}); }},
                    // An expired CRL is still read: the revocation step decides when to ask it.
                    CrlCase{"ExpiredStillLists", 0,
                            [](CrlBuilder& b) {
                                revokeSubject(b);
                                b.thisUpdate(kNow - 2 * kDay).nextUpdate(kNow - kDay);
                            }},
                    CrlCase{"NotYetValid", 575036, [](CrlBuilder& b) { b.thisUpdate(kNow + kDay); }},
                    // A reason, even marked critical, is understood.
                    CrlCase{"ListedWithCriticalReason", 0,
                            [](CrlBuilder& b) {
                                revokeSubject(b);
                                b.entryExtension(SN_crl_reason, true, TestDer::enumerated(1));
                            }},
                    // An entry extension that is not understood spoils the whole CRL.
                    CrlCase{"UnknownCriticalEntryExtensionElsewhere", 575019,
                            [](CrlBuilder& b) {
                                revokeSubject(b);
                                b.revoke(9, kNow - kDay).entryExtension(kPrivateOid, true, nullValue());
                            }},
                    CrlCase{"UnknownEntryExtensionNotCritical", 0,
                            [](CrlBuilder& b) {
                                revokeSubject(b);
                                b.entryExtension(kPrivateOid, false, nullValue());
                            }}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Usable, CrlChecks,
    testing::Values(
        CrlCase{"V1", 575035, [](CrlBuilder& b) { b.version(1).crlNumber(1); }},
        CrlCase{"V1WithCriticalExtension", 575038,
                [](CrlBuilder& b) { b.version(1).rawExtension(SN_crl_number, true, TestDer::integer(1)); }},
        CrlCase{"VersionThree", 575015, [](CrlBuilder& b) { b.version(3); }},
        CrlCase{"OuterAlgorithmWithNullParameters", 575011,
                [](CrlBuilder& b) {
                    b.outerAlgorithm(TestDer::withNullParameters(TestChain::key(2).signatureAlgorithm("SHA256")));
                }},
        CrlCase{"KeyIdentifiersMatch", 575035, [](CrlBuilder& b) { b.authorityKeyId(); },
                [](TestChain& t) { t.ca.subjectKeyId(); }},
        CrlCase{"KeyIdentifiersDiffer", 575023, [](CrlBuilder& b) { b.authorityKeyId(Bytes(20, 0xAA)); },
                [](TestChain& t) { t.ca.subjectKeyId(); }},
        CrlCase{"IssuerWithoutKeyIdentifier", 575035, [](CrlBuilder& b) { b.authorityKeyId(Bytes(20, 0xAA)); }},
        CrlCase{"UnknownCriticalExtension", 575019,
                [](CrlBuilder& b) { b.rawExtension(kPrivateOid, true, nullValue()); }},
        CrlCase{"DuplicateExtension", 575020, [](CrlBuilder& b) { b.crlNumber(1).crlNumber(2); }},
        CrlCase{"CriticalIssuerAltNameOfNoHandledForm", 575024,
                [](CrlBuilder& b) { b.rawExtension(SN_issuer_alt_name, true, otherNameOnly()); }},
        CrlCase{"IssuerWithoutCrlSign", 575028, [](CrlBuilder&) {},
                [](TestChain& t) { t.ca.keyUsage(CertBuilder::KeyCertSign); }, Kind::PKIX},
        CrlCase{"IssuerWithoutCrlSignNative", 575035, [](CrlBuilder&) {},
                [](TestChain& t) { t.ca.keyUsage(CertBuilder::KeyCertSign); }},
        CrlCase{"BadSignature", 575012, revokeSubject, {}, Kind::Native, Fetched::ByIssuerName, 2, spoilSignature},
        CrlCase{"SignedByAnotherKey", 575012, revokeSubject, {}, Kind::Native, Fetched::ByIssuerName, 1}),
    caseName);

CrlBuilder::IssuingDistributionPoint pointAt(const char* uri) { return {.fullName = {TestGeneralName::uri(uri)}}; }

void subjectIsCA(TestChain& t) { t.ee.basicConstraints(true); }

// A CRL listing the subject, with this IssuingDistributionPoint.
std::function<void(CrlBuilder&)> listingWithin(const CrlBuilder::IssuingDistributionPoint& idp) {
    return [idp](CrlBuilder& b) {
        revokeSubject(b);
        b.issuingDistributionPoint(idp);
    };
}

INSTANTIATE_TEST_SUITE_P(
    IssuingDistributionPoint, CrlChecks,
    testing::Values(
        CrlCase{"Indirect", 575041, [](CrlBuilder& b) { b.issuingDistributionPoint({.indirect = true}); }},
        CrlCase{"NamesTheIssuer", 575035,
                [](CrlBuilder& b) {
                    b.issuingDistributionPoint({.fullName = {TestGeneralName::dirName(TestChain::name(2))}});
                }},
        CrlCase{"NamesAnotherPlace", 575043, [](CrlBuilder& b) { b.issuingDistributionPoint(pointAt(kCrlUri)); }},
        CrlCase{"NamesTheUri", 575035, [](CrlBuilder& b) { b.issuingDistributionPoint(pointAt(kCrlUri)); }, {},
                Kind::Native, Fetched::ByUri},
        CrlCase{"NamesAnotherUri", 575043,
                [](CrlBuilder& b) { b.issuingDistributionPoint(pointAt("http://crl.example/other.crl")); }, {},
                Kind::Native, Fetched::ByUri},
        CrlCase{"NoPointForACertificateWithPoints", 575042,
                [](CrlBuilder& b) { b.issuingDistributionPoint({.onlyUsers = true}); },
                [](TestChain& t) { t.ee.crlDistributionPoints({{{TestGeneralName::uri(kCrlUri)}}}); }},
        CrlCase{"NoPoint", 575035, [](CrlBuilder& b) { b.issuingDistributionPoint({.onlyUsers = true}); }},
        // A CRL decides only for the certificates it covers.
        CrlCase{"UserCertificatesOnlyForACA", 575043, listingWithin({.onlyUsers = true}), subjectIsCA},
        CrlCase{"CACertificatesOnlyForAnEndEntity", 575043, listingWithin({.onlyAuthorities = true})},
        CrlCase{"CACertificatesOnlyForACA", 0, listingWithin({.onlyAuthorities = true}), subjectIsCA},
        CrlCase{"AttributeCertificatesOnly", 575043, listingWithin({.onlyAttributes = true})}),
    caseName);

// A delta CRL is no CRL to rely on for "not revoked", but one that
// verifies revokes what it lists, unless it lifts a hold.
INSTANTIATE_TEST_SUITE_P(
    Delta, CrlChecks,
    testing::Values(
        CrlCase{"ListsTheSubject", 0,
                [](CrlBuilder& b) { b.deltaCrlIndicator(1).revoke(kSubjectSerial, kNow - kDay, 1); }},
        CrlCase{"LiftsAHold", 575019,
                [](CrlBuilder& b) {
                    b.deltaCrlIndicator(1).revoke(kSubjectSerial, kNow - kDay, CrlBuilder::RemoveFromCRL);
                }},
        CrlCase{"DoesNotListTheSubject", 575019, [](CrlBuilder& b) { b.deltaCrlIndicator(1).revoke(9, kNow - kDay); }},
        // Marked non-critical against the rules, it is still no complete CRL.
        CrlCase{"IndicatorNotCritical", 575019,
                [](CrlBuilder& b) { b.rawExtension(SN_delta_crl, false, TestDer::integer(1)).revoke(9, kNow - kDay); }},
        CrlCase{"WithAnotherUnknownCriticalExtension", 575019,
                [](CrlBuilder& b) {
                    b.deltaCrlIndicator(1).rawExtension(kPrivateOid, true, nullValue());
                    revokeSubject(b);
                }},
        CrlCase{"BadSignature", 575012,
                [](CrlBuilder& b) { b.deltaCrlIndicator(1).revoke(kSubjectSerial, kNow - kDay); }, {}, Kind::Native,
                Fetched::ByIssuerName, 2, spoilSignature},
        // The reason is read only where it matters; one that does not read is
        // an ASN.1 failure of the check.
        CrlCase{"UnreadableReason", 575002,
                [](CrlBuilder& b) {
                    b.deltaCrlIndicator(1);
                    revokeSubject(b);
                    b.entryExtension(SN_crl_reason, false, TestDer::tlv(TestDer::OctetString, {1}));
                }}),
    caseName);

class CrlTrace : public testing::Test {
protected:
    void SetUp() override { NUVSysClock::setFixedTime(kNow); }
    void TearDown() override { NUVSysClock::clearFixedTime(); }

    int validate(const CrlBuilder& builder, size_t signer = 2) {
        const std::vector<Bytes> der = chain.der();
        const std::unique_ptr<NUVNativeValidator> validator = chain.validator({der[0]});
        const std::unique_ptr<NUVValCert> issuer(validator->makeCert(TestChain::decode(der[1])));
        const std::unique_ptr<NUVValCert> subject(validator->makeCert(TestChain::decode(der[2])));
        const Bytes crlDer = builder.sign(TestChain::key(signer));
        auto list = std::make_unique<NUVASNCertificateList>(0);
        NUVASNUtility::setDEREncoding(view(crlDer), *list);
        NUVValCRL crl(list.release());
        return crl.validate(*subject, *issuer, nullptr, nullptr, &validator->getAlgorithmFactory());
    }

    TestChain chain;
    RecordingTrace trace{NUV_TRACE_COMPONENT, NUV_TRACE_DIAGNOSTIC};
};

TEST_F(CrlTrace, AFailedSignatureIsTriedTwiceOverTheBytesAsReceived) {
    EXPECT_EQ(validate(CrlBuilder().issuer(TestChain::name(2)), 1), 575012);
    EXPECT_EQ(trace.find(NUV_TRACE_DIAGNOSTIC, "NUVVAL_ERR_SIGNATURE_MISMATCH").size(), 2u);
}

TEST_F(CrlTrace, AnExpiredCrlIsUsedWithAWarningNamingItsNextUpdate) {
    // 2029-12-31T00:00:00Z.
    EXPECT_EQ(validate(CrlBuilder().issuer(TestChain::name(2)).thisUpdate(kNow - 2 * kDay).nextUpdate(kNow - kDay)),
              575035);
    EXPECT_EQ(trace.find(NUV_TRACE_DIAGNOSTIC, "Warning: using CRL which expired on: Mon Dec 31 00:00:00 2029").size(),
              1u);
    EXPECT_EQ(trace.find(NUV_TRACE_DIAGNOSTIC, "Certificate Found").size(), 0u);
}

}  // namespace
