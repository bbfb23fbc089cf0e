// OCSPRequest ::= SEQUENCE {
//     tbsRequest        TBSRequest,
//     optionalSignature [0] EXPLICIT Signature OPTIONAL }
// beside what is kept of the request for checking the response to it:
// whether it carries a nonce, and the nonce made for it.
#ifndef NUVASNOCSPREQUEST_H
#define NUVASNOCSPREQUEST_H

#include <cstdint>

#include "nuvasnocspsignature.h"
#include "nuvasnocsptbsrequest.h"

class NUVCPTAlgorithmFactory;
class NUVCPTKey;

class NUVASNOcspRequest : public NUVASNSequence {
public:
    // Length of the nonce each request is given.
    static constexpr unsigned int kNonceLength = 8;

    explicit NUVASNOcspRequest(NUVASNSecurityType security);
    ~NUVASNOcspRequest() override;

    // Fills this empty request as an unsigned request about `subject`,
    // issued by `issuer`, its CertID hashed with `hashAlgorithm`. A fresh
    // random nonce is always kept in `nonce`; it is sent as the nonce
    // extension only when `sendNonce` is set. Failures are thrown (see
    // NUVASNOcspRequestCertID::generateCertID); a request whose generation
    // failed is left half filled and must not be sent.
    void generateSingleUnsignedRequest(const NUVASNx509Certificate& subject, const NUVASNx509Certificate& issuer,
                                       const NUVASNAlgorithmID& hashAlgorithm, const NUVCPTAlgorithmFactory& factory);
    // As generateSingleUnsignedRequest, then names `signer`'s subject as
    // the requestor and signs the TBSRequest, requestor and nonce included,
    // with `key` under `signatureAlgorithm`. The signature carries no
    // certificates.
    void generateSingleSignedRequest(const NUVASNx509Certificate& subject, const NUVASNx509Certificate& issuer,
                                     const NUVCPTKey& key, const NUVASNAlgorithmID& signatureAlgorithm,
                                     const NUVASNx509Certificate& signer, const NUVASNAlgorithmID& hashAlgorithm,
                                     const NUVCPTAlgorithmFactory& factory);

    // Not encoded: set by whoever builds the request, before generation.
    uint8_t sendNonce = 0;
    // Not encoded: the nonce made by generation.
    NUVASNOctetString nonce;

    NUVASNOcspTBSRequest tbsRequest;
    NUVASNExplicit<NUVASNOcspSignature, NUVASN_CLASS_CONTEXT, 0> optionalSignature;
};

#endif
