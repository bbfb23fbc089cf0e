#include "nuvcptkeycache.h"

#include <openssl/crypto.h>
#include <openssl/x509.h>

#include "nuvcptosslerrors.h"

NUVCPTKeyCache& NUVCPTKeyCache::instance() {
    static NUVCPTKeyCache cache;
    return cache;
}

// OpenSSL, once started, frees its state at exit. Starting it before the
// cache exists makes that happen after the cache has released its keys.
NUVCPTKeyCache::NUVCPTKeyCache() : keys_(kCapacity) { OPENSSL_init_crypto(0, nullptr); }

NUVCPTKeyPtr NUVCPTKeyCache::acquire(const NUVASNCBuffer& subjectPublicKeyInfo) {
    std::string_view encoding(reinterpret_cast<const char*>(subjectPublicKeyInfo.data), subjectPublicKeyInfo.length);
    if (encoding.empty()) return nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (NUVCPTKeyPtr* key = keys_.find(encoding)) return share(key->get());
    }
    // Decoded without the lock, so that one slow key does not hold up the
    // other threads.
    NUVCPTKeyPtr key = decode(encoding);
    if (!key) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    return share(keys_.insert(encoding, std::move(key)).get());
}

NUVCPTKeyPtr NUVCPTKeyCache::decode(std::string_view encoding) {
    NUVCPTOsslErrors guard;
    const unsigned char* start = reinterpret_cast<const unsigned char*>(encoding.data());
    const unsigned char* cursor = start;
    NUVCPTKeyPtr key(d2i_PUBKEY(nullptr, &cursor, static_cast<long>(encoding.size())));
    if (cursor != start + encoding.size()) return nullptr;
    return key;
}

NUVCPTKeyPtr NUVCPTKeyCache::share(EVP_PKEY* key) {
    return EVP_PKEY_up_ref(key) == 1 ? NUVCPTKeyPtr(key) : nullptr;
}
