// The whole check of an OCSP response, the fuzzer's bytes, to a fixed
// request about the fixed end entity, issued by the fixed intermediate:
// status, type, basic response, version, the signer search (the response's
// certificates, the intermediate, a trust-point and a certificate store by
// name and by key), the nonce and the matching of single responses. Run
// under the X.509 and the PKIX validator, with and without the nonce
// required, once as given and once with the basic response's signed part
// signed anew by the intermediate's key, so that the checks after the
// signature see every input. The method has no HTTP client: responder
// copies that look for OCSP get none, and nothing leaves the process.
#include <memory>
#include <optional>

#include "crypto/nuvcptalgorithmfactory.h"
#include "fuzzchain.h"
#include "fuzzcodec.h"
#include "fuzzocsp.h"
#include "nuvasnocspbasicresponse.h"
#include "nuvasnocsprequest.h"
#include "nuvasnocspresponse.h"
#include "nuvasnutility.h"
#include "nuvnativevalidator.h"
#include "nuvpkixvalidator.h"
#include "x509/nuvasnx509certificate.h"

namespace {

using Bytes = TestDer::Bytes;
using D = TestDer;

NUVASNCBuffer view(const Bytes& der) { return NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())); }

class ResponseCheck {
public:
    static ResponseCheck& instance() {
        static ResponseCheck check;
        return check;
    }

    void check(const uint8_t* data, size_t size) {
        NUVASNOcspResponse response(0);
        if (!FuzzCodec::decode(data, size, response)) return;
        for (const auto& validator : validators_) {
            for (uint8_t required : {0, 1}) {
                response.nonceRequired = required;
                FuzzCodec::tolerate([&] {
                    response.validateNotRevoked(request_, subject_, issuer_, *validator,
                                                validator->getAlgorithmFactory());
                });
            }
            // Responder copies add to the record: start afresh.
            NUVVALMethod::OBJECT& method = *validator->getMethod();
            method.revocationUndetermined = 0;
            method.revocationUndeterminedInfo = NUVString();
        }
    }

private:
    ResponseCheck() {
        FuzzChain::instance();
        decode(FuzzChain::sign(FuzzChain::builder(FuzzChain::Intermediate), FuzzChain::Intermediate), issuer_);
        decode(FuzzChain::sign(FuzzChain::builder(FuzzChain::Leaf), FuzzChain::Leaf), subject_);
        NUVASNAlgorithmID sha1(0);
        NUVASNUtility::setDEREncoding(NUVBuffer(D::sequence({D::oid("SHA1")})), sha1);
        request_.generateSingleUnsignedRequest(subject_, issuer_, sha1, NUVCPTAlgorithmFactory());
        // The nonce the seeds echo, in place of a random one.
        const Bytes& nonce = FuzzOcsp::nonce();
        FuzzCodec::require(request_.nonce.set_value(nonce.data(), static_cast<unsigned int>(nonce.size())) == 0,
                           "the fixed nonce is kept");
        trustPoints_.addCertificate(view(FuzzChain::sign(FuzzChain::builder(FuzzChain::Anchor), FuzzChain::Anchor)));
        certificates_.addCertificate(view(FuzzOcsp::responder()));
        for (NUVVALMethod::X509* method :
             {static_cast<NUVVALMethod::X509*>(&x509_), static_cast<NUVVALMethod::X509*>(&pkix_)}) {
            method->trustPointList().push_back(&trustPoints_);
            method->certDSList().push_back(&certificates_);
        }
        validators_[0] = std::make_unique<NUVNativeValidator>(x509_);
        validators_[1] = std::make_unique<NUVPKIXValidator>(pkix_);
    }

    static void decode(const Bytes& der, NUVASNx509Certificate& into) {
        FuzzCodec::require(FuzzCodec::decode(der.data(), der.size(), into), "the fixed chain decodes");
    }

    NUVASNx509Certificate issuer_{0};
    NUVASNx509Certificate subject_{0};
    NUVASNOcspRequest request_{0};
    NUVMemoryDataSource trustPoints_;
    NUVMemoryDataSource certificates_;
    NUVVALMethod::X509 x509_;
    NUVVALMethod::PKIX pkix_;
    std::unique_ptr<NUVNativeValidator> validators_[2];
};

Bytes bytesOf(const NUVASNCBuffer& view) { return Bytes(view.data, view.data + view.length); }

// The response with its basic response's signed part, as received, signed
// by the intermediate, and its certificates kept; none when the bytes hold
// no basic response.
std::optional<Bytes> resigned(const uint8_t* data, size_t size) {
    NUVASNOcspResponse response(0);
    if (!FuzzCodec::decode(data, size, response) || !response.responseBytes.is_present()) return std::nullopt;
    const NUVASNOcspResponseBytes& bytes = response.responseBytes.inner;
    const unsigned char* octets = nullptr;
    unsigned int length = 0;
    if (bytes.response.get_value(octets, length) != 0) return std::nullopt;
    NUVASNOcspBasicResponse basic(0);
    if (!FuzzCodec::decode(octets, length, basic)) return std::nullopt;
    const Bytes tbs = bytesOf(basic.tbsResponseData.get_encoding());
    const TestKey& signer = FuzzChain::key(FuzzChain::Intermediate);
    Bytes fields = D::cat({tbs, signer.signatureAlgorithm("SHA256"), D::bitString(signer.sign(tbs, "SHA256"), 0)});
    if (basic.certs.is_present()) fields = D::cat({fields, bytesOf(basic.certs.get_encoding())});
    const Bytes type = bytesOf(bytes.responseType.get_encoding());
    return D::sequence(
        {bytesOf(response.responseStatus.get_encoding()),
         D::tlv(D::context(0, true), D::sequence({type, D::tlv(D::OctetString, D::tlv(D::Sequence, fields))}))});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResponseCheck& check = ResponseCheck::instance();
    check.check(data, size);
    if (const std::optional<Bytes> again = resigned(data, size)) check.check(again->data(), again->size());
    return 0;
}
