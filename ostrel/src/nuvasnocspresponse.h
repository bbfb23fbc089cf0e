// OCSPResponse ::= SEQUENCE {
//     responseStatus OCSPResponseStatus,   -- ENUMERATED
//     responseBytes  [0] EXPLICIT ResponseBytes OPTIONAL }
// beside whether the response must echo the request's nonce, and the
// checks that decide what a response says and who may have signed it.
#ifndef NUVASNOCSPRESPONSE_H
#define NUVASNOCSPRESPONSE_H

#include <cstdint>

#include "nuvasnocspresponsebytes.h"
#include "nuvvalmethod.h"

class NUVASNOcspBasicResponse;
class NUVASNOcspRequest;
class NUVASNx509Certificate;
class NUVCPTAlgorithmFactory;
class NUVNativeValidator;

class NUVASNOcspResponse : public NUVASNSequence {
public:
    explicit NUVASNOcspResponse(NUVASNSecurityType security);
    ~NUVASNOcspResponse() override;

    // What the response says of the one certificate `request` asked about,
    // `issuer`'s certificate `subject`, checked in this order: the response
    // status (575065 unreadable or undefined, 575062 not successful), the
    // response bytes (0x4E80016 absent, 575062 not a basic response), the
    // basic response's decoding and version, its signer (as
    // validateBasicResponseSignature), its nonce (575067, 575068; only
    // with nonceRequired), producedAt. Then the single responses for the
    // request's CertID decide: a current one first (0 good, 575032
    // revoked), else a stale one (575070, 575071); unknown or none is
    // 575062. A host code is returned for values that do not read; a clock
    // that cannot be read throws NUVASNException.
    int validateNotRevoked(const NUVASNOcspRequest& request, const NUVASNx509Certificate& subject,
                           const NUVASNx509Certificate& issuer, NUVNativeValidator& validator,
                           const NUVCPTAlgorithmFactory& factory) const;
    // The response status 0, 1, 2, 3, 5 or 6 into `status`; 0x4E80016 for
    // any other value, or the read error. Traces the statuses other than 0.
    int get_responseStatus(int& status) const;
    // 0 for ResponseData version v1 (also when left out), 0x4E80016 for any
    // other, or the read error.
    static int validateBasicResponseVersion(const NUVASNOcspBasicResponse& basic);
    // 0 when the response's nonce extension holds the request's nonce;
    // 575067 when it holds another, 575068 when there is none, or the code
    // of a value that does not decode.
    static int validateBasicResponseNonce(const NUVASNOcspBasicResponse& basic, const NUVASNOcspRequest& request);
    // 0 when a certificate the validator accepts as the responder for
    // `issuer`'s certificates verifies the basic response's signature;
    // 575012 when none does (see NUVOcspSignerSearch for the candidates and
    // the other codes).
    static int validateBasicResponseSignature(const NUVASNOcspBasicResponse& basic, const NUVASNx509Certificate& issuer,
                                              NUVNativeValidator& validator, const NUVCPTAlgorithmFactory& factory);
    // The certificate's ExtendedKeyUsage lists id-kp-OCSPSigning or
    // anyExtendedKeyUsage: what a locally trusted responder needs.
    static bool validateResponderCertExtensions(const NUVASNx509Certificate& certificate);
    // The certificate's ExtendedKeyUsage lists id-kp-OCSPSigning itself:
    // what a CA's delegated responder needs (RFC 6960 section 4.2.2.2).
    static bool hasOcspSigningPurpose(const NUVASNx509Certificate& certificate);
    // The certificate asks not to be checked for revocation: the
    // id-pkix-ocsp-nocheck extension with a NULL value, or that identifier
    // among its ExtendedKeyUsage purposes.
    static bool isNoCertCRLChecking(const NUVASNx509Certificate& certificate);
    // Append the validator's trust-point (certificate) sources to `set`,
    // each pointer once.
    static void collectTrustPointSources(const NUVNativeValidator& validator, NUVDataSourceList& set);
    static void collectCertSources(const NUVNativeValidator& validator, NUVDataSourceList& set);

    // Not encoded: set once the response has decoded, from the option
    // that requires the nonce.
    uint8_t nonceRequired = 0;

    NUVASNEnumerated responseStatus;
    NUVASNExplicit<NUVASNOcspResponseBytes, NUVASN_CLASS_CONTEXT, 0> responseBytes;
};

#endif
