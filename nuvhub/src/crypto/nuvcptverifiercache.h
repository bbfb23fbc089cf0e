// Signature verification on contexts prepared once per public key and
// signature scheme. Setting a verification up (EVP_DigestVerifyInit) makes
// OpenSSL look the digest and the signature algorithm up by name under
// locks that all threads share; a prepared key context and a digest
// context of its own leave only the digest and the public-key operation
// to each verification. A prepared context must not be used by two threads
// at once, so each thread keeps its own cache.
#ifndef NUVCPTVERIFIERCACHE_H
#define NUVCPTVERIFIERCACHE_H

#include <cstddef>
#include <string>

#include <openssl/evp.h>

#include "asnbase/nuvasncbuffer.h"
#include "nuvcptosslptr.h"
#include "nuvlrumap.h"

class NUVCPTSignatureScheme;

class NUVCPTVerifierCache {
public:
    // Enough for the issuer keys of the paths a thread validates in turn;
    // a verification after an eviction only costs the set-up again.
    static constexpr size_t kCapacity = 64;

    // The cache of the calling thread.
    static NUVCPTVerifierCache& forThisThread();

    // True when `signature` over `data` verifies under the public key of
    // the SubjectPublicKeyInfo encoding with `scheme`, which must hash
    // outside the signature (every scheme but Ed25519). False when the key
    // does not decode or does not fit the scheme.
    bool verify(const NUVASNCBuffer& subjectPublicKeyInfo, const NUVCPTSignatureScheme& scheme,
                const NUVASNCBuffer& data, const NUVASNCBuffer& signature);

    NUVCPTVerifierCache(const NUVCPTVerifierCache&) = delete;
    NUVCPTVerifierCache& operator=(const NUVCPTVerifierCache&) = delete;

private:
    struct Prepared {
        NUVCPTOsslPtr<EVP_MD, EVP_MD_free> digest;
        NUVCPTOsslPtr<EVP_MD_CTX, EVP_MD_CTX_free> digestContext;
        NUVCPTOsslPtr<EVP_PKEY_CTX, EVP_PKEY_CTX_free> keyContext;
    };

    NUVCPTVerifierCache() : prepared_(kCapacity) {}
    // The contexts for the key and scheme, prepared now; null when the key
    // does not decode, does not fit the scheme or refuses its parameters.
    static NUVCPTOsslPtr<EVP_PKEY_CTX, EVP_PKEY_CTX_free> prepareKey(const NUVASNCBuffer& subjectPublicKeyInfo,
                                                                   const NUVCPTSignatureScheme& scheme);
    static bool prepare(const NUVASNCBuffer& subjectPublicKeyInfo, const NUVCPTSignatureScheme& scheme,
                        Prepared& prepared);
    static bool verifyWith(Prepared& prepared, const NUVASNCBuffer& data, const NUVASNCBuffer& signature);

    // By the scheme's identity followed by the key's encoding.
    NUVLruMap<Prepared> prepared_;
    // The look-up key, built in place at each verification.
    std::string lookupKey_;
};

#endif
