// The test chain validated with OCSP over the host's HTTP client against a
// responder on 127.0.0.1: `openssl ocsp` answering each request the test
// server receives, and canned responses for what it will not say. The CRL
// store holds the anchor's CRL and a CA CRL that revokes the end entity,
// so a certificate that passes was passed by OCSP, and one that OCSP left
// undecided is revoked by the CRL.
#include <gtest/gtest.h>
#include <openssl/ocsp.h>
#include <openssl/x509.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crypto/nuvcptkey.h"
#include "crypto/nuvcptutility.h"
#include "nuvnativevalidator.h"
#include "nuvvalerrors.h"
#include "support/crlbuilder.h"
#include "support/ocsppki.h"
#include "support/ocspresponsebuilder.h"
#include "support/opensslocsp.h"
#include "support/osslfree.h"
#include "support/testasn.h"
#include "support/testchain.h"
#include "support/testhttpserver.h"
#include "val/nuvcurlhttpclient.h"
#include "val/nuvhttperrors.h"
#include "x509/nuvasnalgorithmid.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasnx509certificate.h"

namespace {

using Bytes = TestDer::Bytes;
using P = OcspPki;
using Answer = OcspResponseBuilder::Status;

constexpr long kResponderSerial = 10;

void freeCertificates(STACK_OF(X509) * certificates) { sk_X509_free(certificates); }

NUVASNCBuffer view(const Bytes& der) { return NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())); }

Bytes caCrl(const std::vector<long>& revoked) {
    CrlBuilder builder;
    builder.issuer(TestChain::name(P::Ca));
    for (long serial : revoked) builder.revoke(serial, CrlBuilder::kDefaultStart);
    return builder.sign(P::caKey());
}

Bytes delegate(bool noCheck) {
    CertBuilder builder = P::delegate(kResponderSerial).extendedKeyUsage({"OCSPSigning"});
    if (noCheck) builder.ocspNoCheck();
    return builder.sign(P::caKey());
}

struct Outcome {
    int status;
    int lastOcspResult;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) { *out << "{" << o.status << ", " << o.lastOcspResult << "}"; }

class ResponderTest : public testing::Test {
public:
    void SetUp() override {
        if (std::string why = server.start(); !why.empty()) GTEST_SKIP() << why;
        method().ocspHttpClient = &client;
        method().ocspResponderURL = NUVBuffer(server.url("/ocsp"));
        method().crlDSList().push_back(&crls);
        crls.addCRL(view(CrlBuilder().issuer(TestChain::name(P::Anchor)).sign(P::anchorKey())));
    }

    NUVVALMethod::X509& method() { return chain.method(); }
    // The CA's CRL: by default it revokes the end entity.
    void caCrlRevoking(const std::vector<long>& serials) { caCrl_ = caCrl(serials); }

    Outcome validate() {
        crls.addCRL(view(caCrl_));
        const std::vector<Bytes> der = chain.der();
        const std::unique_ptr<NUVNativeValidator> validator = chain.validator({der[0]});
        const int status = validator->validateCertificateChain(*TestChain::container(der));
        return {status, validator->getMethod()->lastOcspResult};
    }

    TestHttpServer server;
    NUVCurlHttpClient client;
    TestChain chain;
    NUVMemoryDataSource crls;
    // A certificate source, for the cases that name it in the method.
    NUVMemoryDataSource stored;
    Bytes caCrl_ = caCrl({P::kEeSerial});
};

// openssl's responder for the CA, its index holding the end entity as
// `state` (or not at all).
struct OpensslCase {
    const char* name;
    Outcome outcome;
    std::function<void(ResponderTest&, OpensslOcsp&, std::vector<std::string>&)> setUp;
};

void PrintTo(const OpensslCase& c, std::ostream* out) { *out << c.name; }

class Openssl : public ResponderTest, public testing::WithParamInterface<OpensslCase> {
public:
    void SetUp() override {
        if (!OpensslOcsp::available()) GTEST_SKIP() << "the openssl command is not available";
        ResponderTest::SetUp();
    }
};

TEST_P(Openssl, Outcome) {
    OpensslOcsp responder(P::der(P::Ca), P::caKey());
    std::vector<std::string> options;
    GetParam().setUp(*this, responder, options);
    server.responder("/ocsp", responder.command(options));
    EXPECT_EQ(validate(), GetParam().outcome);
}

std::string caseName(const testing::TestParamInfo<OpensslCase>& info) { return info.param.name; }

void valid(OpensslOcsp& responder) { responder.add({P::kEeSerial}); }

using OpensslSetUp = std::function<void(ResponderTest&, OpensslOcsp&, std::vector<std::string>&)>;

// openssl signs as the delegated responder; the CA's CRL revokes `revoked`.
OpensslSetUp signedByDelegate(bool noCheck, std::vector<long> revoked) {
    return [noCheck, revoked](ResponderTest& t, OpensslOcsp& r, std::vector<std::string>&) {
        valid(r);
        r.signer(delegate(noCheck), P::responderKey());
        t.caCrlRevoking(revoked);
    };
}

// The same, with `options`, and the delegate in the certificate source.
OpensslSetUp storedDelegate(std::vector<std::string> options) {
    return [options](ResponderTest& t, OpensslOcsp& r, std::vector<std::string>& added) {
        signedByDelegate(false, {P::kEeSerial})(t, r, added);
        t.stored.addCertificate(view(delegate(false)));
        t.method().certDSList().push_back(&t.stored);
        added.insert(added.end(), options.begin(), options.end());
    };
}

INSTANTIATE_TEST_SUITE_P(
    Table, Openssl,
    testing::Values(
        OpensslCase{"Good", {0, 0}, [](ResponderTest&, OpensslOcsp& r, auto&) { valid(r); }},
        OpensslCase{"Revoked",
                    {575032, 575032},
                    [](ResponderTest& t, OpensslOcsp& r, auto&) {
                        t.caCrlRevoking({});
                        r.add({P::kEeSerial, OpensslOcsp::Revoked, CrlBuilder::kDefaultStart, "keyCompromise"});
                    }},
        OpensslCase{"UnknownLeavesItToTheCrl", {575032, 575062}, [](ResponderTest&, OpensslOcsp&, auto&) {}},
        OpensslCase{"ResponderIdByKey",
                    {0, 0},
                    [](ResponderTest&, OpensslOcsp& r, auto& options) {
                        valid(r);
                        options.push_back("-resp_key_id");
                    }},
        OpensslCase{"BadSignatureRefused",
                    {575032, 575012},
                    [](ResponderTest&, OpensslOcsp& r, auto& options) {
                        valid(r);
                        options.push_back("-badsig");
                    }},
        OpensslCase{"DelegatedResponder", {0, 0}, signedByDelegate(false, {P::kEeSerial})},
        // The CA's CRL revokes the responder too: only one that asks not
        // to be checked still speaks.
        OpensslCase{
            "RevokedDelegatedResponder", {575032, 575012}, signedByDelegate(false, {P::kEeSerial, kResponderSerial})},
        OpensslCase{
            "RevokedDelegatedResponderWithNoCheck", {0, 0}, signedByDelegate(true, {P::kEeSerial, kResponderSerial})},
        // Without the responder's certificate in the response, it is found
        // in the certificate source, by name or by key.
        OpensslCase{"StoredDelegateByName", {0, 0}, storedDelegate({"-resp_no_certs"})},
        OpensslCase{"StoredDelegateByKey", {0, 0}, storedDelegate({"-resp_no_certs", "-resp_key_id"})},
        OpensslCase{"DelegateNeitherSentNorStored",
                    {575032, 575012},
                    [](ResponderTest&, OpensslOcsp& r, auto& options) {
                        valid(r);
                        r.signer(delegate(false), P::responderKey());
                        options.push_back("-resp_no_certs");
                    }},
        OpensslCase{"NonceSentAndRequired",
                    {0, 0},
                    [](ResponderTest& t, OpensslOcsp& r, auto&) {
                        valid(r);
                        t.method().ocspSendNonce = 1;
                        t.method().ocspRequireNonce = 1;
                    }},
        OpensslCase{"NonceRequiredButNotSent",
                    {575032, 575068},
                    [](ResponderTest& t, OpensslOcsp& r, auto&) {
                        valid(r);
                        t.method().ocspRequireNonce = 1;
                    }}),
    caseName);

class OpensslTransport : public Openssl {
public:
    void SetUp() override {
        Openssl::SetUp();
        if (IsSkipped()) return;
        valid(responder);
        server.responder("/ocsp", responder.command());
    }

    OpensslOcsp responder{P::der(P::Ca), P::caKey()};
};

// GET while the URL and the base64 text fit in 255, else POST; POST
// whenever the client says so.
TEST_F(OpensslTransport, GetOrPostByLengthAndSetting) {
    struct Case {
        std::string url;
        uint8_t usePost;
        const char* sent;
    };
    const Case cases[] = {
        {server.url("/ocsp"), 0, "GET"},
        {server.url("/ocsp/" + std::string(200, 'p')), 0, "POST"},
        {server.url("/ocsp"), 1, "POST"},
    };
    for (const Case& c : cases) {
        method().ocspResponderURL = NUVBuffer(c.url);
        client.usePost = c.usePost;
        EXPECT_EQ(validate(), (Outcome{0, 0})) << c.url;
        const auto request = server.lastRequest("/ocsp");
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->method, c.sent) << c.url;
        EXPECT_EQ(client.usePost, c.usePost);
    }
}

// The signed request as the server received it verifies, with OpenSSL,
// under the signer's key.
TEST_F(OpensslTransport, SignedRequestVerifiesOverTheBytesReceived) {
    const TestKey signerKey = TestKey::ecP256();
    const Bytes signerDer = CertBuilder()
                                .subject({{"CN", "Requestor"}})
                                .issuer(TestChain::name(P::Ca))
                                .publicKey(signerKey)
                                .sign(P::caKey());
    const std::unique_ptr<NUVCPTKey> key = NUVCPTKey::fromPEM(NUVBuffer(signerKey.privateKeyPem()));
    const auto algorithm = TestAsn::decode<NUVASNAlgorithmID>(signerKey.signatureAlgorithm("SHA256"));
    const std::unique_ptr<NUVASNx509Certificate> signer(TestChain::decode(signerDer));
    method().ocspSignerKey = key.get();
    method().ocspSignatureAlgorithm = algorithm.get();
    method().ocspSignerCertificate = signer.get();
    client.usePost = 1;
    EXPECT_EQ(validate(), (Outcome{0, 0}));

    const auto received = server.lastRequest("/ocsp");
    ASSERT_TRUE(received.has_value());
    const Bytes der(received->body.begin(), received->body.end());
    const unsigned char* cursor = der.data();
    OsslPtr<OCSP_REQUEST, OCSP_REQUEST_free> request(d2i_OCSP_REQUEST(nullptr, &cursor, long(der.size())));
    ASSERT_NE(request, nullptr);
    ASSERT_EQ(OCSP_request_is_signed(request.get()), 1);
    cursor = signerDer.data();
    OsslPtr<X509, X509_free> signerX509(d2i_X509(nullptr, &cursor, long(signerDer.size())));
    OsslPtr<STACK_OF(X509), freeCertificates> certs(sk_X509_new_null());
    sk_X509_push(certs.get(), signerX509.get());
    OsslPtr<X509_STORE, X509_STORE_free> store(X509_STORE_new());
    EXPECT_EQ(OCSP_request_verify(request.get(), certs.get(), store.get(), OCSP_TRUSTOTHER), 1);
}

// Canned answers for what openssl's responder does not say.
struct CannedCase {
    const char* name;
    Outcome outcome;
    std::function<Bytes(ResponderTest&)> response;
};

void PrintTo(const CannedCase& c, std::ostream* out) { *out << c.name; }

class Canned : public ResponderTest, public testing::WithParamInterface<CannedCase> {};

TEST_P(Canned, Outcome) {
    server.canned("/ocsp", GetParam().response(*this));
    EXPECT_EQ(validate(), GetParam().outcome);
}

std::string cannedName(const testing::TestParamInfo<CannedCase>& info) { return info.param.name; }

OcspResponseBuilder::Single single(Answer answer, const Bytes& certId = P::eeCertId()) { return {certId, answer}; }

OcspResponseBuilder::Single staleSingle(Answer answer) {
    OcspResponseBuilder::Single stale = single(answer);
    stale.nextUpdate = CrlBuilder::kDefaultStart + 1;
    return stale;
}

std::function<Bytes(ResponderTest&)> signedByCa(OcspResponseBuilder::Single answer) {
    return [answer](ResponderTest&) { return OcspResponseBuilder().add(answer).sign(P::caKey()); };
}

std::function<Bytes(ResponderTest&)> unsuccessful(long status) {
    return [status](ResponderTest&) { return OcspResponseBuilder::unsuccessful(status); };
}

// A good answer with a nonce of `nonce` (none when empty), sent or not.
std::function<Bytes(ResponderTest&)> nonced(Bytes nonce, bool required) {
    return [nonce, required](ResponderTest& t) {
        t.method().ocspSendNonce = 1;
        t.method().ocspRequireNonce = required;
        OcspResponseBuilder builder;
        builder.add(single(Answer::Good));
        if (!nonce.empty()) builder.extensions(OcspResponseBuilder::nonceExtensions(nonce));
        return builder.sign(P::caKey());
    };
}

std::function<Bytes(ResponderTest&)> signedByResponder(const Bytes& responder) {
    return [responder](ResponderTest&) {
        return OcspResponseBuilder().add(single(Answer::Good)).certificate(responder).sign(P::responderKey());
    };
}

Bytes goodResponse() { return OcspResponseBuilder().add(single(Answer::Good)).sign(P::caKey()); }

INSTANTIATE_TEST_SUITE_P(
    Table, Canned,
    testing::Values(
        CannedCase{"StaleGoodLeavesItToTheCrl", {575032, 575070}, signedByCa(staleSingle(Answer::Good))},
        CannedCase{"StaleGoodAndACleanCrl",
                   {0, 575070},
                   [](ResponderTest& t) {
                       t.caCrlRevoking({});
                       return OcspResponseBuilder().add(staleSingle(Answer::Good)).sign(P::caKey());
                   }},
        CannedCase{"StaleRevokedStaysRevokedWhatTheCrlSays",
                   {575032, 575071},
                   [](ResponderTest& t) {
                       t.caCrlRevoking({});
                       return OcspResponseBuilder().add(staleSingle(Answer::Revoked)).sign(P::caKey());
                   }},
        CannedCase{"MalformedRequest", {575032, 575062}, unsuccessful(1)},
        CannedCase{"InternalError", {575032, 575062}, unsuccessful(2)},
        CannedCase{"TryLater", {575032, 575062}, unsuccessful(3)},
        CannedCase{"UndefinedStatus", {575032, 575065}, unsuccessful(4)},
        CannedCase{"SigRequired", {575032, 575062}, unsuccessful(5)},
        CannedCase{"Unauthorized", {575032, 575062}, unsuccessful(6)},
        CannedCase{"WrongNonceRequired", {575032, 575067}, nonced(Bytes(8, 0x5A), true)},
        CannedCase{"WrongNonceNotRequired", {0, 0}, nonced(Bytes(8, 0x5A), false)},
        CannedCase{"MissingNonceRequired", {575032, 575068}, nonced({}, true)},
        CannedCase{"MissingNonceNotRequired", {0, 0}, nonced({}, false)},
        CannedCase{"AnotherSerial",
                   {575032, 575062},
                   signedByCa(single(Answer::Good, OcspResponseBuilder::certId(P::der(P::Ca), P::der(P::Anchor))))},
        CannedCase{"AnotherHashAlgorithm", {575032, 575062}, signedByCa(single(Answer::Good, P::eeCertId("MD5")))},
        CannedCase{"DelegateOfAnotherCa",
                   {575032, 575012},
                   [](ResponderTest& t) {
                       t.stored.addCertificate(view(P::otherCa()));
                       t.method().certDSList().push_back(&t.stored);
                       return signedByResponder(
                           P::otherCaResponder(kResponderSerial).extendedKeyUsage({"OCSPSigning"}).sign(P::otherCaKey()))(t);
                   }},
        CannedCase{"ResponderForAnyPurposeOnly",
                   {575032, 575012},
                   signedByResponder(
                       P::delegate(kResponderSerial).extendedKeyUsage({"anyExtendedKeyUsage"}).sign(P::caKey()))},
        CannedCase{"TruncatedBody",
                   {575032, NUVASN_ERR_TRUNCATED},
                   [](ResponderTest&) {
                       const Bytes whole = goodResponse();
                       return Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
                   }},
        CannedCase{"HtmlPage",
                   {575032, NUVASN_ERR_TRUNCATED},
                   [](ResponderTest&) {
                       const std::string text = "<html>It works!</html>";
                       return Bytes(text.begin(), text.end());
                   }},
        CannedCase{"AnotherElement", {575032, NUVASN_ERR_TAG}, [](ResponderTest&) { return TestDer::integer(5); }}),
    cannedName);

}  // namespace
