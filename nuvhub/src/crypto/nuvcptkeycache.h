// Public keys decoded from SubjectPublicKeyInfo encodings, kept by those
// encodings. Decoding a key costs more than many a verification with it,
// and a chain validation meets the same issuer keys again and again.
#ifndef NUVCPTKEYCACHE_H
#define NUVCPTKEYCACHE_H

#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include <openssl/evp.h>

#include "asnbase/nuvasncbuffer.h"
#include "nuvcptosslptr.h"

using NUVCPTKeyPtr = NUVCPTOsslPtr<EVP_PKEY, EVP_PKEY_free>;

class NUVCPTKeyCache {
public:
    static constexpr size_t kCapacity = 256;

    // The one cache of the process, shared by all threads.
    static NUVCPTKeyCache& instance();

    // The key that a complete SubjectPublicKeyInfo encoding holds, with a
    // reference of the caller's own, so that it outlives its eviction; null
    // when the bytes are not exactly one public key.
    NUVCPTKeyPtr acquire(const NUVASNCBuffer& subjectPublicKeyInfo);

private:
    struct Entry {
        std::string encoding;
        NUVCPTKeyPtr key;
    };

    NUVCPTKeyCache();
    static NUVCPTKeyPtr decode(std::string_view encoding);
    static NUVCPTKeyPtr share(EVP_PKEY* key);
    // Under the lock: the cached key, now the most recently used; or null.
    EVP_PKEY* find(std::string_view encoding);
    // Under the lock: caches a key, dropping the least recently used one
    // when full. When another thread cached the same key first, keeps
    // that one. Returns the cached key.
    EVP_PKEY* insert(std::string_view encoding, NUVCPTKeyPtr key);

    std::mutex mutex_;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;  // views of entries' encodings
};

#endif
