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
class NUVASNx509Certificate;
class NUVCPTAlgorithmFactory;
class NUVNativeValidator;

class NUVASNOcspResponse : public NUVASNSequence {
public:
    explicit NUVASNOcspResponse(NUVASNSecurityType security);
    ~NUVASNOcspResponse() override;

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
