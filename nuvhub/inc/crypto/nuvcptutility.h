// Signature checks, signing, random data and base64 for validation.
// Failures of the cryptographic library are thrown as NUVCPTException; an
// unknown or unsupported algorithm is a failed verification, never a pass.
#ifndef NUVCPTUTILITY_H
#define NUVCPTUTILITY_H

#include <cstddef>

#include "nuvbuffer.h"

class NUVASNx509Certificate;
class NUVASNSubjectPublicKeyInfo;
class NUVASNAlgorithmID;
class NUVASNBitString;
class NUVCPTAlgorithmFactory;
class NUVCPTKey;

class NUVCPTUtility {
public:
    // The certificate's names are equal and its signature verifies under its own key.
    static bool isSelfSigned(const NUVASNx509Certificate& certificate, const NUVCPTAlgorithmFactory& factory);
    // The certificate's signature verifies under the issuer's public key.
    static bool isSignedBy(const NUVASNx509Certificate& certificate, const NUVASNx509Certificate& issuer,
                           const NUVCPTAlgorithmFactory& factory);
    // `signature` over `data` verifies under `key` with the algorithm `algorithm`.
    static bool verifyData(const NUVASNSubjectPublicKeyInfo& key, const NUVASNAlgorithmID& algorithm,
                           const NUVASNCBuffer& data, const NUVASNBitString& signature,
                           const NUVCPTAlgorithmFactory& factory);
    // Signs `data` with `key` under `algorithm`, filling `signature`.
    static void signData(const NUVCPTKey& key, const NUVASNAlgorithmID& algorithm, const NUVASNCBuffer& data,
                         NUVASNBitString& signature, const NUVCPTAlgorithmFactory& factory);
    // n bytes from a cryptographic random source; `seed` is not used.
    static NUVBuffer generateRandomData(size_t n, const void* seed, const NUVCPTAlgorithmFactory& factory);
    static NUVBuffer encodeData_BASE64(const NUVASNCBuffer& data);
    // Decodes base64 text, ignoring white space; the text may also be one PEM
    // armour ("-----BEGIN X-----" ... "-----END X-----") with only white
    // space around it. Throws NUVCPTException on any other character.
    static NUVBuffer decodeData_BASE64(const NUVASNCBuffer& text);
};

#endif
