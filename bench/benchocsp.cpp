#include "benchocsp.h"

#include "crypto/nuvcptalgorithmfactory.h"
#include "nuvasnocspresponse.h"
#include "nuvasnutility.h"
#include "nuvpkixvalidator.h"
#include "support/certbuilder.h"
#include "support/ocsppki.h"
#include "support/ocspresponsebuilder.h"
#include "support/pkitsdata.h"
#include "x509/nuvasnalgorithmid.h"

namespace {

void freeCertificates(STACK_OF(X509) * certificates) { sk_X509_pop_free(certificates, X509_free); }

OsslPtr<X509, X509_free> decodeX509(const TestDer::Bytes& der) {
    const unsigned char* cursor = der.data();
    OsslPtr<X509, X509_free> certificate(d2i_X509(nullptr, &cursor, static_cast<long>(der.size())));
    TestDer::check(certificate != nullptr, "OpenSSL certificate decode");
    return certificate;
}

void decodeOurs(const TestDer::Bytes& der, NUVASNObject& into) { NUVASNUtility::setDEREncoding(NUVBuffer(der), into); }

const TestKey& responderKey() {
    static const TestKey key = TestKey::ecP256();
    return key;
}

TestName responderName() { return TestName{{"O", "Bench"}, {"CN", "Trusted OCSP Responder"}}; }

TestDer::Bytes goodAbout(const TestDer::Bytes& certId, OcspResponseBuilder builder, const TestKey& signer) {
    return builder.add({certId}).sign(signer);
}

}  // namespace

std::unique_ptr<BenchOcsp> BenchOcsp::caSigned() {
    using P = OcspPki;
    return std::make_unique<BenchOcsp>(
        std::vector<Bytes>{P::der(P::Anchor)}, P::der(P::Ca), P::der(P::Ee),
        goodAbout(P::eeCertId(), OcspResponseBuilder().byKey(P::caKey().keyIdentifier()), P::caKey()),
        std::vector<Bytes>{P::der(P::Ca)}, 0);
}

std::unique_ptr<BenchOcsp> BenchOcsp::delegated() {
    using P = OcspPki;
    const Bytes responder = P::delegate(10).extendedKeyUsage({"OCSPSigning"}).ocspNoCheck().sign(P::caKey());
    OcspResponseBuilder builder;
    builder.byName(P::responderName()).certificate(responder);
    return std::make_unique<BenchOcsp>(std::vector<Bytes>{P::der(P::Anchor)}, P::der(P::Ca), P::der(P::Ee),
                                       goodAbout(P::eeCertId(), builder, P::responderKey()),
                                       std::vector<Bytes>{P::der(P::Ca)}, 0);
}

std::vector<BenchOcsp::Bytes> BenchOcsp::pkitsChain() {
    std::vector<Bytes> chain;
    for (const char* name : {"TrustAnchorRootCertificate", "GoodCACert", "ValidCertificatePathTest1EE"}) {
        chain.push_back(PkitsData::read(PkitsData::dir() / "certs" / (std::string(name) + ".crt")));
        if (chain.back().empty()) return {};
    }
    return chain;
}

const BenchOcsp::Bytes& BenchOcsp::pkitsResponder() {
    static const Bytes der = CertBuilder().subject(responderName()).sign(responderKey());
    return der;
}

std::unique_ptr<BenchOcsp> BenchOcsp::pkits411(std::string& why) {
    const std::vector<Bytes> chain = pkitsChain();
    if (chain.empty()) {
        why = "PKITS certificates not found in " + PkitsData::dir().string();
        return nullptr;
    }
    OcspResponseBuilder builder;
    builder.byName(responderName()).add({OcspResponseBuilder::certId(chain[1], chain[0])});
    return std::make_unique<BenchOcsp>(
        std::vector<Bytes>{chain[0], pkitsResponder()}, chain[1], chain[2],
        goodAbout(OcspResponseBuilder::certId(chain[2], chain[1]), builder, responderKey()),
        std::vector<Bytes>{pkitsResponder()}, OCSP_TRUSTOTHER);
}

BenchOcsp::BenchOcsp(const std::vector<Bytes>& trusted, const Bytes& issuer, const Bytes& subject, Bytes response,
                     const std::vector<Bytes>& certificates, unsigned long flags)
    : response_(std::move(response)),
      store_(X509_STORE_new()),
      certificates_(sk_X509_new_null(), freeCertificates),
      flags_(flags) {
    for (const Bytes& der : trusted) trustPoints_.addCertificate(NUVBuffer(der).get());
    method_.trustPointList().push_back(&trustPoints_);
    validator_ = std::make_unique<NUVPKIXValidator>(method_);
    decodeOurs(issuer, issuer_);
    decodeOurs(subject, subject_);
    NUVASNAlgorithmID sha1(0);
    decodeOurs(TestDer::sequence({TestDer::oid("SHA1")}), sha1);
    request_.generateSingleUnsignedRequest(subject_, issuer_, sha1, NUVCPTAlgorithmFactory());

    TestDer::check(store_ && certificates_ && X509_STORE_add_cert(store_.get(), decodeX509(trusted.front()).get()) == 1,
                   "X509_STORE");
    for (const Bytes& der : certificates)
        TestDer::check(sk_X509_push(certificates_.get(), decodeX509(der).release()) > 0, "certificates");
    certId_.reset(OCSP_cert_to_id(nullptr, decodeX509(subject).get(), decodeX509(issuer).get()));
    TestDer::check(certId_ != nullptr, "OCSP_cert_to_id");
}

BenchOcsp::~BenchOcsp() = default;

int BenchOcsp::checkOurs() {
    NUVASNOcspResponse response(0);
    decodeOurs(response_, response);
    return response.validateNotRevoked(request_, subject_, issuer_, *validator_, validator_->getAlgorithmFactory());
}

int BenchOcsp::checkOpenssl() const {
    const unsigned char* cursor = response_.data();
    OsslPtr<OCSP_RESPONSE, OCSP_RESPONSE_free> response(
        d2i_OCSP_RESPONSE(nullptr, &cursor, static_cast<long>(response_.size())));
    if (!response || OCSP_response_status(response.get()) != OCSP_RESPONSE_STATUS_SUCCESSFUL) return -1;
    OsslPtr<OCSP_BASICRESP, OCSP_BASICRESP_free> basic(OCSP_response_get1_basic(response.get()));
    if (!basic || OCSP_basic_verify(basic.get(), certificates_.get(), store_.get(), flags_) != 1) return -2;
    int status = -1;
    if (OCSP_resp_find_status(basic.get(), certId_.get(), &status, nullptr, nullptr, nullptr, nullptr) != 1) return -3;
    return status == V_OCSP_CERTSTATUS_GOOD ? 0 : status;
}
