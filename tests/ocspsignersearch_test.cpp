// The search for the signer of a basic OCSP response about the test chain's
// end entity: delegated responders in the response, the issuing CA, and
// responders of the trust-point and certificate sources by name and by key;
// and the responder certificate tests on the way.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crypto/nuvcptalgorithmfactory.h"
#include "nuvasnocspbasicresponse.h"
#include "nuvasnocspresponse.h"
#include "nuvexception.h"
#include "nuvnativevalidator.h"
#include "nuvocspsignersearch.h"
#include "nuvtracescope.h"
#include "nuvvalerrors.h"
#include "support/crlbuilder.h"
#include "support/fakehttpclient.h"
#include "support/ocsppki.h"
#include "support/ocspresponsebuilder.h"
#include "support/recordingtrace.h"
#include "support/testasn.h"
#include "support/testchain.h"
#include "val/nuvmemorydatasource.h"
#include "x509/nuvasnx509certificate.h"

namespace {

using Bytes = TestDer::Bytes;
using P = OcspPki;

NUVASNCBuffer view(const Bytes& der) { return NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())); }

const char kMissingPurpose[] = "OCSP Response missing extended key usage extenstion or is invalid";
const char kSearchFailed[] = "OCSP Response signature check fail";
const char kResponderAia[] = "http://ocsp.example/responder";

// A CRL source whose every query fails.
class BrokenSource : public NUVMemoryDataSource {
public:
    NUVDataSource* duplicate() const override { return new BrokenSource(*this); }
    NUVASNCertificateContainer* getCertificatesBySubject(const NUVASNx500Name&) override {
        NUV_THROW(NUVDBException, 1, "the store is down");
    }
};

class SignerSearchTest : public testing::Test {
public:
    SignerSearchTest() { trust.addCertificate(view(P::der(P::Anchor))); }

    // The response about the end entity, as built so far, signed by `signer`.
    int search(const NUVCPTAlgorithmFactory& factory = NUVCPTAlgorithmFactory()) {
        method.trustPointList().push_back(&trust);
        method.certDSList().push_back(&certs);
        method.crlDSList().push_back(&crls);
        validator = std::make_unique<NUVNativeValidator>(method);
        validator->setResponderNesting(nesting);
        const auto basic = TestAsn::decode<NUVASNOcspBasicResponse>(response.basic(signer));
        const std::unique_ptr<NUVASNx509Certificate> ca(TestChain::decode(P::der(P::Ca)));
        return NUVASNOcspResponse::validateBasicResponseSignature(*basic, *ca, *validator, factory);
    }

    void carry(const CertBuilder& responder, const TestKey& issuerKey = P::caKey()) {
        response.certificate(responder.sign(issuerKey));
        signer = P::responderKey();
    }
    // The CA's CRL revokes the delegate of this serial.
    void revokeDelegate(long serial) {
        crls.addCRL(view(
            CrlBuilder().issuer(TestChain::name(P::Ca)).revoke(serial, CrlBuilder::kDefaultStart).sign(P::caKey())));
    }

    RecordingTrace trace{~0u, NUV_TRACE_DIAGNOSTIC};
    NUVVALMethod::X509 method;
    NUVMemoryDataSource trust;
    NUVMemoryDataSource certs;
    NUVMemoryDataSource crls;
    OcspResponseBuilder response = OcspResponseBuilder().byName(P::responderName()).add({P::eeCertId()});
    TestKey signer = P::caKey();
    unsigned int nesting = 0;
    std::unique_ptr<NUVNativeValidator> validator;
};

struct SignerCase {
    const char* name;
    int status;
    std::function<void(SignerSearchTest&)> setUp;
};

void PrintTo(const SignerCase& c, std::ostream* out) { *out << c.name; }

class Signers : public SignerSearchTest, public testing::WithParamInterface<SignerCase> {};

TEST_P(Signers, Status) {
    GetParam().setUp(*this);
    EXPECT_EQ(search(), GetParam().status);
    EXPECT_EQ(trace.find(NUV_TRACE_DIAGNOSTIC, kSearchFailed).empty(), GetParam().status == 0);
}

std::string caseName(const testing::TestParamInfo<SignerCase>& info) { return info.param.name; }

CertBuilder signing(CertBuilder builder) { return builder.extendedKeyUsage({"OCSPSigning"}); }

INSTANTIATE_TEST_SUITE_P(
    Table, Signers,
    testing::Values(
        SignerCase{"IssuingCa", 0, [](SignerSearchTest&) {}},
        SignerCase{"AnotherKeyAndNoCandidate", 575012, [](SignerSearchTest& t) { t.signer = P::otherCaKey(); }},
        SignerCase{"DelegateForOcspSigning", 0, [](SignerSearchTest& t) { t.carry(signing(P::delegate(10))); }},
        SignerCase{"DelegateWithoutExtendedKeyUsage", 575012, [](SignerSearchTest& t) { t.carry(P::delegate(10)); }},
        SignerCase{"DelegateForAnyPurposeOnly", 575012,
                   [](SignerSearchTest& t) { t.carry(P::delegate(10).extendedKeyUsage({"anyExtendedKeyUsage"})); }},
        SignerCase{"DelegateOfAnotherCa", 575012,
                   [](SignerSearchTest& t) {
                       t.certs.addCertificate(view(P::otherCa()));
                       t.carry(signing(P::otherCaResponder(10)), P::otherCaKey());
                   }},
        SignerCase{"DelegateNamingTheCaButSignedByAnother", 575012,
                   [](SignerSearchTest& t) { t.carry(signing(P::delegate(10)), P::otherCaKey()); }},
        SignerCase{"FirstDelegateOfAnotherKeySecondSigns", 0,
                   [](SignerSearchTest& t) {
                       t.response.certificate(signing(P::delegate(11)).publicKey(P::otherCaKey()).sign(P::caKey()));
                       t.carry(signing(P::delegate(10)));
                   }},
        SignerCase{"RevokedDelegate", 575012,
                   [](SignerSearchTest& t) {
                       t.revokeDelegate(10);
                       t.carry(signing(P::delegate(10)));
                   }},
        SignerCase{"RevokedDelegateThatAsksNotToBeChecked", 0,
                   [](SignerSearchTest& t) {
                       t.revokeDelegate(10);
                       t.carry(signing(P::delegate(10)).ocspNoCheck());
                   }},
        SignerCase{"RevokedDelegateListingNoCheckAsPurpose", 0,
                   [](SignerSearchTest& t) {
                       t.revokeDelegate(10);
                       t.carry(P::delegate(10).extendedKeyUsage({"OCSPSigning", "noCheck"}));
                   }},
        SignerCase{"RevokedDelegateWhoseNoCheckIsNoNull", 575012,
                   [](SignerSearchTest& t) {
                       t.revokeDelegate(10);
                       t.carry(signing(P::delegate(10)).rawExtension("noCheck", false, TestDer::integer(0)));
                   }},
        SignerCase{"TrustAnchorByName", 0,
                   [](SignerSearchTest& t) {
                       t.response.byName(TestChain::name(P::Anchor));
                       t.signer = P::anchorKey();
                   }},
        SignerCase{"TrustAnchorByKey", 0,
                   [](SignerSearchTest& t) {
                       t.response.byKey(P::anchorKey().keyIdentifier());
                       t.signer = P::anchorKey();
                   }},
        SignerCase{"TrustedSelfSignedResponderByKey", 0,
                   [](SignerSearchTest& t) {
                       t.trust.addCertificate(view(CertBuilder().subject(P::responderName()).sign(P::responderKey())));
                       t.response.byKey(P::responderKey().keyIdentifier());
                       t.signer = P::responderKey();
                   }},
        SignerCase{"TrustedResponderWithoutPurpose", 575012,
                   [](SignerSearchTest& t) {
                       t.trust.addCertificate(view(P::otherCaResponder(10).sign(P::otherCaKey())));
                       t.certs.addCertificate(view(P::otherCa()));
                       t.signer = P::responderKey();
                   }},
        SignerCase{"StoredDelegateByName", 0,
                   [](SignerSearchTest& t) {
                       t.certs.addCertificate(view(signing(P::delegate(10)).sign(P::caKey())));
                       t.signer = P::responderKey();
                   }},
        SignerCase{"StoredDelegateByKey", 0,
                   [](SignerSearchTest& t) {
                       t.certs.addCertificate(view(signing(P::delegate(10)).sign(P::caKey())));
                       t.response.byKey(P::responderKey().keyIdentifier());
                       t.signer = P::responderKey();
                   }},
        SignerCase{"StoredResponderOfAnotherCa", 575012,
                   [](SignerSearchTest& t) {
                       t.certs.addCertificate(view(P::otherCa()));
                       t.certs.addCertificate(view(signing(P::otherCaResponder(10)).sign(P::otherCaKey())));
                       t.signer = P::responderKey();
                   }},
        SignerCase{"StoredDelegateForAnyPurposeOnly", 575012,
                   [](SignerSearchTest& t) {
                       t.certs.addCertificate(
                           view(P::delegate(10).extendedKeyUsage({"anyExtendedKeyUsage"}).sign(P::caKey())));
                       t.response.byKey(P::responderKey().keyIdentifier());
                       t.signer = P::responderKey();
                   }}),
    caseName);

TEST_F(SignerSearchTest, DelegateRefusedForItsPurposeIsTraced) {
    carry(P::delegate(10));
    EXPECT_EQ(search(), 575012);
    EXPECT_FALSE(trace.find(NUV_TRACE_DIAGNOSTIC, kMissingPurpose).empty());
}

TEST_F(SignerSearchTest, SearchByKeyWithoutSha1) {
    response.byKey(P::responderKey().keyIdentifier());
    signer = P::responderKey();
    EXPECT_EQ(search(NUVCPTAlgorithmFactory(false)), 572006);
}

TEST_F(SignerSearchTest, FailingSourceEndsTheSearch) {
    BrokenSource broken;
    method.certDSList().push_back(&broken);
    signer = P::responderKey();
    EXPECT_THROW(search(), NUVDBException);
}

// A search this deep inside responder validations accepts no signer, not
// even the issuing CA.
TEST_F(SignerSearchTest, NestingBoundStopsTheSearch) {
    nesting = NUVOcspSignerSearch::kMaxResponderNesting;
    EXPECT_EQ(search(), 575012);
    EXPECT_FALSE(trace.find(NUV_TRACE_DIAGNOSTIC, "nested too deep").empty());
    nesting = NUVOcspSignerSearch::kMaxResponderNesting - 1;
    EXPECT_EQ(search(), 0);
}

// The delegate's own status stays undetermined (its responder does not
// answer and the CRL source holds no CRL of the CA): the response is accepted, and the
// caller's record says so, while the caller's settings stay its own.
TEST_F(SignerSearchTest, DelegateUndeterminedRecordJoinsTheCallers) {
    FakeHttpClient http;
    http.fail(kResponderAia, 503);
    method.ocspHttpClient = &http;
    method.ocspUseAIA = 1;
    method.ocspResponderURL = NUVBuffer(std::string("http://ocsp.example/configured"));
    carry(signing(P::delegate(10)).ocspResponders({kResponderAia}));
    EXPECT_EQ(search(), 0);
    const NUVVALMethod::OBJECT& own = *validator->getMethod();
    EXPECT_EQ(own.revocationUndetermined, 1);
    EXPECT_NE(own.revocationUndeterminedInfo.str().find("[SubjectName=]CN=Responder,O=Test"), std::string::npos)
        << own.revocationUndeterminedInfo;
    EXPECT_EQ(own.ocspResponderURL.toString(), "http://ocsp.example/configured");
    EXPECT_EQ(own.ocspUseAIA, 1);
    EXPECT_EQ(validator->getCrlDataSources().size(), 1u);
    // The copy asked the delegate's own responder, never the configured one.
    ASSERT_FALSE(http.requests.empty());
    for (const auto& request : http.requests) EXPECT_EQ(request.url, kResponderAia);
}

TEST(ResponderCertTest, PurposesAndNoCheck) {
    struct Case {
        std::vector<std::string> purposes;
        bool trusted;
        bool delegated;
    };
    const Case cases[] = {
        {{}, false, false},
        {{"serverAuth"}, false, false},
        {{"serverAuth", "OCSPSigning"}, true, true},
        {{"anyExtendedKeyUsage"}, true, false},
    };
    for (const Case& c : cases) {
        CertBuilder builder = P::delegate(10);
        if (!c.purposes.empty()) builder.extendedKeyUsage(c.purposes, true);
        const std::unique_ptr<NUVASNx509Certificate> certificate(TestChain::decode(builder.sign(P::caKey())));
        EXPECT_EQ(NUVASNOcspResponse::validateResponderCertExtensions(*certificate), c.trusted) << c.purposes.size();
        EXPECT_EQ(NUVASNOcspResponse::hasOcspSigningPurpose(*certificate), c.delegated) << c.purposes.size();
        EXPECT_FALSE(NUVASNOcspResponse::isNoCertCRLChecking(*certificate));
    }
}

}  // namespace
