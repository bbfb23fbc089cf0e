// Public keys decoded from SubjectPublicKeyInfo encodings, kept by those
// encodings. Decoding a key costs more than many a verification with it,
// and a chain validation meets the same issuer keys again and again.
#ifndef NUVCPTKEYCACHE_H
#define NUVCPTKEYCACHE_H

#include <cstddef>
#include <mutex>
#include <string_view>

#include <openssl/evp.h>

#include "asnbase/nuvasncbuffer.h"
#include "nuvcptosslptr.h"
#include "nuvlrumap.h"

using NUVCPTKeyPtr = NUVCPTOsslPtr<EVP_PKEY, EVP_PKEY_free>;

class NUVCPTKeyCache {
public:
    // The issuer keys of a store of a few thousand CAs: a key, a few
    // hundred bytes to a few kilobytes, decodes in far longer than it is
    // looked up, and a path search that evicts the keys it needs next
    // decodes one at nearly every certificate.
    static constexpr size_t kCapacity = 4096;

    // The one cache of the process, shared by all threads.
    static NUVCPTKeyCache& instance();

    // The key that a complete SubjectPublicKeyInfo encoding holds, with a
    // reference of the caller's own, so that it outlives its eviction; null
    // when the bytes are not exactly one public key.
    NUVCPTKeyPtr acquire(const NUVASNCBuffer& subjectPublicKeyInfo);

private:
    NUVCPTKeyCache();
    static NUVCPTKeyPtr decode(std::string_view encoding);
    static NUVCPTKeyPtr share(EVP_PKEY* key);

    std::mutex mutex_;
    // Keys by encoding. When another thread cached the same key first,
    // that one is kept.
    NUVLruMap<NUVCPTKeyPtr> keys_;
};

#endif
