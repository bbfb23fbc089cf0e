// The OCSP step of the test chain's end entity over a fake HTTP client: the
// configured responder, then the AuthorityInfoAccess ones, what each gets
// sent (GET or POST, signed or not) and what comes of their answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "crypto/nuvcptkey.h"
#include "crypto/nuvcptutility.h"
#include "nuvasnocsprequest.h"
#include "nuvchainstate.h"
#include "nuvexception.h"
#include "nuvnativevalidator.h"
#include "nuvocspexchange.h"
#include "nuvocspsignersearch.h"
#include "nuvvalcert.h"
#include "nuvvalerrors.h"
#include "support/crlbuilder.h"
#include "support/fakehttpclient.h"
#include "support/ocsppki.h"
#include "support/ocspresponsebuilder.h"
#include "support/recordingtrace.h"
#include "support/testasn.h"
#include "support/testchain.h"
#include "x509/nuvasnalgorithmid.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasnx509certificate.h"

namespace {

using Bytes = TestDer::Bytes;
using P = OcspPki;
using Answer = OcspResponseBuilder::Status;

const char kConfigured[] = "http://ocsp.example/configured";
const char kFirst[] = "http://ocsp.example/first";
const char kSecond[] = "http://ocsp.example/second";
constexpr int kUnreachable = 503;
constexpr int kEarlier = 12345;

Bytes response(Answer answer, bool stale = false) {
    OcspResponseBuilder::Single single{P::eeCertId(), answer};
    if (stale) single.nextUpdate = OcspResponseBuilder::Single().thisUpdate + 1;
    return OcspResponseBuilder().add(single).sign(P::caKey());
}

// The request a client was sent, decoded from its DER or base64 form.
std::unique_ptr<NUVASNOcspRequest> sent(const FakeHttpClient::Request& request) {
    const NUVBuffer body(request.body);
    const NUVBuffer der = request.usePost ? body : NUVCPTUtility::decodeData_BASE64(body.get());
    return TestAsn::decode<NUVASNOcspRequest>(der.bytes());
}

// A client whose every request fails with an exception.
class ThrowingClient : public FakeHttpClient {
public:
    int sendRequest(const NUVBuffer& url, const NUVBuffer& body, NUVBuffer& response) override {
        FakeHttpClient::sendRequest(url, body, response);
        NUV_THROW(NUVException, 1, "the line went dead");
    }
};

class ExchangeTest : public testing::Test {
public:
    ExchangeTest() {
        freshClient();
        method().lastOcspResult = kEarlier;
    }

    // A client that has been asked nothing and serves nothing yet.
    void freshClient() {
        http = std::make_unique<FakeHttpClient>();
        method().ocspHttpClient = http.get();
    }

    NUVVALMethod::X509& method() { return chain.method(); }
    void configure(const std::string& url = kConfigured) { method().ocspResponderURL = NUVBuffer(url); }
    void aia(const std::vector<std::string>& uris) {
        chain.ee.ocspResponders(uris);
        method().ocspUseAIA = 1;
    }

    // The end entity's OCSP step, its issuer the CA.
    int ask() {
        const std::vector<Bytes> der = chain.der();
        validator = chain.validator({der[0]});
        const std::unique_ptr<NUVValCert> ee(validator->makeCert(TestChain::decode(der[2])));
        const std::unique_ptr<NUVValCert> ca(validator->makeCert(TestChain::decode(der[1])));
        NUVChainState state(3);
        state.position = 3;
        return ee->validateNotRevokedOCSP(*ca, state, &validator->getAlgorithmFactory());
    }
    const NUVVALMethod::OBJECT& results() { return *validator->getMethod(); }
    std::vector<std::string> urls() const {
        std::vector<std::string> asked;
        for (const auto& request : http->requests) asked.push_back(request.url);
        return asked;
    }

    TestChain chain;
    std::unique_ptr<FakeHttpClient> http;
    std::unique_ptr<NUVNativeValidator> validator;
};

TEST_F(ExchangeTest, WithoutAClientNothingIsAsked) {
    RecordingTrace trace;
    method().ocspHttpClient = nullptr;
    configure();
    EXPECT_EQ(ask(), 575062);
    EXPECT_EQ(results().lastOcspResult, kEarlier);
    EXPECT_FALSE(trace.find(1, "575069").empty());
}

TEST_F(ExchangeTest, ConfiguredGoodLeavesTheCertificatesRespondersAlone) {
    configure();
    aia({kFirst});
    http->serve(kConfigured, response(Answer::Good));
    EXPECT_EQ(ask(), 0);
    EXPECT_EQ(urls(), std::vector<std::string>{kConfigured});
    EXPECT_EQ(results().lastOcspResult, 0);
}

// Only an undetermined answer lets the certificate's own responders speak.
TEST_F(ExchangeTest, ConfiguredAnswersOtherThanUndeterminedEndTheStep) {
    const std::pair<Bytes, int> cases[] = {
        {response(Answer::Revoked), 575032},
        {response(Answer::Good, true), 575070},
        {response(Answer::Revoked, true), 575071},
        {OcspResponseBuilder().add({P::eeCertId()}).sign(P::responderKey()), 575012},
    };
    for (const auto& [answer, status] : cases) {
        freshClient();
        configure();
        aia({kFirst});
        http->serve(kConfigured, answer);
        http->serve(kFirst, response(Answer::Good));
        EXPECT_EQ(ask(), status);
        EXPECT_EQ(urls(), std::vector<std::string>{kConfigured});
        EXPECT_EQ(results().lastOcspResult, status);
    }
}

TEST_F(ExchangeTest, UnreachableOrGarbledConfiguredResponderThenTheCertificatesOwn) {
    configure();
    aia({kFirst, kSecond});
    http->fail(kConfigured, kUnreachable);
    http->serve(kFirst, std::string("no OCSP here"));
    EXPECT_EQ(ask(), 575062);
    EXPECT_EQ(urls(), (std::vector<std::string>{kConfigured, kFirst, kSecond}));
    // The last exchange that sent anything: the second responder's, not found.
    EXPECT_EQ(results().lastOcspResult, FakeHttpClient::kNotFound);

    freshClient();
    http->fail(kConfigured, kUnreachable);
    http->serve(kFirst, response(Answer::Good));
    EXPECT_EQ(ask(), 0);
    EXPECT_EQ(urls(), (std::vector<std::string>{kConfigured, kFirst}));
}

TEST_F(ExchangeTest, UndecodableAnswerIsRecorded) {
    configure();
    http->serve(kConfigured, Bytes{0x30, 0x05, 0x0A});
    EXPECT_EQ(ask(), 575062);
    EXPECT_EQ(results().lastOcspResult, NUVASN_ERR_TRUNCATED);
}

TEST_F(ExchangeTest, RequireNonceReachesTheCheck) {
    configure();
    method().ocspRequireNonce = 1;
    http->serve(kConfigured, response(Answer::Good));
    EXPECT_EQ(ask(), 575068);
    EXPECT_EQ(results().lastOcspResult, 575068);
}

// The AuthorityInfoAccess walk: other access methods and locations are
// passed over; the responders share one request.
TEST_F(ExchangeTest, AuthorityWalkSkipsWhatIsNoResponderAndSharesTheRequest) {
    method().ocspSendNonce = 1;
    chain.ee.authorityInfoAccess({{"caIssuers", TestGeneralName::uri("http://ca.example/ca.crt")},
                                  {"OCSP", TestGeneralName::dirName(TestChain::name(2))},
                                  {"OCSP", TestGeneralName::uri(kFirst)},
                                  {"OCSP", TestGeneralName::uri(kSecond)}});
    method().ocspUseAIA = 1;
    http->serve(kFirst, response(Answer::Unknown));
    http->serve(kSecond, response(Answer::Revoked));
    EXPECT_EQ(ask(), 575032);
    ASSERT_EQ(urls(), (std::vector<std::string>{kFirst, kSecond}));
    EXPECT_EQ(http->requests[0].body, http->requests[1].body);

    http->serve(kFirst, response(Answer::Revoked));
    http->requests.clear();
    EXPECT_EQ(ask(), 575032);
    EXPECT_EQ(urls(), std::vector<std::string>{kFirst});
}

TEST_F(ExchangeTest, OtherSchemesGoToTheClientUnchanged) {
    const std::string ldap = "ldap://ldap.example/cn=OCSP";
    aia({ldap});
    EXPECT_EQ(ask(), 575062);
    EXPECT_EQ(urls(), std::vector<std::string>{ldap});
}

// A stale revoked answer is not lost to a later undetermined one; a fresh
// answer replaces it.
TEST_F(ExchangeTest, StaleRevokedStandsUntilAFreshAnswer) {
    struct Case {
        Bytes second;
        int status;
    };
    const Case cases[] = {
        {response(Answer::Unknown), 575071},
        {response(Answer::Good, true), 575071},
        {OcspResponseBuilder::unsuccessful(3), 575071},
        {response(Answer::Good), 0},
        {response(Answer::Revoked), 575032},
    };
    aia({kFirst, kSecond});
    for (const Case& c : cases) {
        freshClient();
        http->serve(kFirst, response(Answer::Revoked, true));
        http->serve(kSecond, c.second);
        EXPECT_EQ(ask(), c.status);
        EXPECT_EQ(http->requests.size(), 2u);
    }
}

// The whole revocation step after that: the CRLs, which do not list the
// end entity, are not even asked, and the certificate stays revoked.
TEST_F(ExchangeTest, StaleRevokedThenUndeterminedKeepsTheCertificateRevoked) {
    aia({kFirst, kSecond});
    http->serve(kFirst, response(Answer::Revoked, true));
    http->serve(kSecond, response(Answer::Unknown));
    NUVMemoryDataSource crls;
    crls.addCRL(NUVBuffer(CrlBuilder().issuer(TestChain::name(2)).sign(P::caKey())).get());
    crls.addCRL(NUVBuffer(CrlBuilder().issuer(TestChain::name(1)).sign(P::anchorKey())).get());
    method().crlDSList().push_back(&crls);
    const std::vector<Bytes> der = chain.der();
    EXPECT_EQ(chain.validator({der[0]})->validateCertificateChain(*TestChain::container(der)), 575032);
}

// A delegated responder whose certificate names itself as its own
// responder: its status is asked of itself, by a copy, which asks again in
// a copy of the copy, until the nesting bound refuses the signer. The
// answer stands, and the record says whose status stayed undetermined.
TEST_F(ExchangeTest, ResponderNamingItselfEndsAtTheNestingBound) {
    RecordingTrace trace{~0u, 1};
    const Bytes responder =
        P::delegate(10).extendedKeyUsage({"OCSPSigning"}).ocspResponders({kFirst}).sign(P::caKey());
    http->serve(kFirst, OcspResponseBuilder()
                            .byName(P::responderName())
                            .add({P::eeCertId()})
                            .add({OcspResponseBuilder::certId(responder, P::der(P::Ca))})
                            .certificate(responder)
                            .sign(P::responderKey()));
    aia({kFirst});
    EXPECT_EQ(ask(), 0);
    EXPECT_EQ(http->requests.size(), 1u + NUVOcspSignerSearch::kMaxResponderNesting);
    EXPECT_EQ(trace.find(1, "nested too deep").size(), 1u);
    EXPECT_EQ(results().revocationUndetermined, 1);
    EXPECT_NE(results().revocationUndeterminedInfo.str().find("[SubjectName=]CN=Responder"), std::string::npos);
}

TEST_F(ExchangeTest, RespondersAskedPerCertificateAreBounded) {
    RecordingTrace trace;
    configure();
    aia({"http://a.example/", "http://b.example/", "http://c.example/", "http://d.example/", "http://e.example/"});
    EXPECT_EQ(ask(), 575062);
    EXPECT_EQ(http->requests.size(), NUVOcspExchange::kMaxResponders);
    EXPECT_FALSE(trace.find(1, "no more responders").empty());
}

// GET carries the base64 text while URL, text and seven bytes fit in 255;
// past that, POST carries the DER. The client's setting is put back.
TEST_F(ExchangeTest, GetOrPostByLength) {
    configure("http://x");
    ask();
    ASSERT_EQ(http->requests.size(), 1u);
    const size_t textLength = http->requests[0].body.size();
    for (const size_t urlLength : {255 - 7 - textLength, 256 - 7 - textLength}) {
        freshClient();
        configure("http://x/" + std::string(urlLength - 9, 'p'));
        ask();
        ASSERT_EQ(http->requests.size(), 1u);
        const FakeHttpClient::Request& request = http->requests[0];
        const bool post = urlLength + textLength + 7 > 255;
        EXPECT_EQ(request.usePost, post) << urlLength;
        EXPECT_EQ(request.body.size() == textLength, !post) << urlLength;
        EXPECT_NE(sent(request), nullptr);
        EXPECT_EQ(http->usePost, 0);
    }
}

TEST_F(ExchangeTest, ClientSetToPostAlwaysGetsTheDer) {
    configure("http://x");
    http->usePost = 1;
    ask();
    ASSERT_EQ(http->requests.size(), 1u);
    EXPECT_EQ(http->requests[0].usePost, 1);
    EXPECT_EQ(http->requests[0].body.front(), 0x30);
    EXPECT_EQ(http->usePost, 1);
}

TEST_F(ExchangeTest, UsePostIsRestoredWhenTheClientThrows) {
    ThrowingClient throwing;
    method().ocspHttpClient = &throwing;
    configure("http://x/" + std::string(250, 'p'));
    aia({kFirst});
    EXPECT_EQ(ask(), 575062);
    ASSERT_EQ(throwing.requests.size(), 2u);
    EXPECT_EQ(throwing.requests[0].usePost, 1);
    EXPECT_EQ(throwing.usePost, 0);
    EXPECT_EQ(results().lastOcspResult, kEarlier);
}

// The configured responder gets a signed request when the key, algorithm
// and certificate are all set; the certificate's responders never do.
TEST_F(ExchangeTest, SignedOnlyToTheConfiguredResponderWithAllThreeSettings) {
    const std::unique_ptr<NUVCPTKey> key = NUVCPTKey::fromPEM(NUVBuffer(P::responderKey().privateKeyPem()));
    NUVASNAlgorithmID algorithm(0);
    NUVASNUtility::setDEREncoding(NUVBuffer(P::responderKey().signatureAlgorithm("SHA256")), algorithm);
    const std::unique_ptr<NUVASNx509Certificate> signer(TestChain::decode(P::delegate(10).sign(P::caKey())));
    configure();
    aia({kFirst});
    method().ocspSignerKey = key.get();
    method().ocspSignatureAlgorithm = &algorithm;
    for (bool certificate : {true, false}) {
        freshClient();
        method().ocspSignerCertificate = certificate ? signer.get() : nullptr;
        ask();
        ASSERT_EQ(http->requests.size(), 2u);
        EXPECT_EQ(sent(http->requests[0])->optionalSignature.is_present(), certificate);
        EXPECT_FALSE(sent(http->requests[1])->optionalSignature.is_present());
    }
}

}  // namespace
