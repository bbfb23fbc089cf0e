#include "nuvcptverifiercache.h"

#include "nuvcptkeycache.h"
#include "nuvcptsignaturescheme.h"

// A thread's cache goes when the thread ends; that of the main thread
// before the process's static objects and OpenSSL's own clean-up at exit.
NUVCPTVerifierCache& NUVCPTVerifierCache::forThisThread() {
    thread_local NUVCPTVerifierCache cache;
    return cache;
}

bool NUVCPTVerifierCache::verify(const NUVASNCBuffer& subjectPublicKeyInfo, const NUVCPTSignatureScheme& scheme,
                                 const NUVASNCBuffer& data, const NUVASNCBuffer& signature) {
    lookupKey_.clear();
    scheme.appendIdentity(lookupKey_);
    lookupKey_.append(reinterpret_cast<const char*>(subjectPublicKeyInfo.data), subjectPublicKeyInfo.length);
    if (Prepared* held = prepared_.find(lookupKey_)) return verifyWith(*held, data, signature);
    Prepared prepared;
    if (!prepare(subjectPublicKeyInfo, scheme, prepared)) return false;
    return verifyWith(prepared_.insert(lookupKey_, std::move(prepared)), data, signature);
}

NUVCPTOsslPtr<EVP_PKEY_CTX, EVP_PKEY_CTX_free> NUVCPTVerifierCache::prepareKey(
    const NUVASNCBuffer& subjectPublicKeyInfo, const NUVCPTSignatureScheme& scheme) {
    NUVCPTKeyPtr key = NUVCPTKeyCache::instance().acquire(subjectPublicKeyInfo);
    if (!key || !scheme.fits(key.get())) return nullptr;
    // The context holds a reference of its own to the key.
    NUVCPTOsslPtr<EVP_PKEY_CTX, EVP_PKEY_CTX_free> context(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!context || EVP_PKEY_verify_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_signature_md(context.get(), scheme.digest()) != 1 || !scheme.configure(context.get()))
        return nullptr;
    return context;
}

bool NUVCPTVerifierCache::prepare(const NUVASNCBuffer& subjectPublicKeyInfo, const NUVCPTSignatureScheme& scheme,
                                  Prepared& prepared) {
    prepared.keyContext = prepareKey(subjectPublicKeyInfo, scheme);
    // The digest fetched once: one that OpenSSL's EVP_sha256() and the like
    // name would be fetched again at every digest.
    prepared.digest.reset(EVP_MD_fetch(nullptr, EVP_MD_get0_name(scheme.digest()), nullptr));
    prepared.digestContext.reset(EVP_MD_CTX_new());
    return prepared.keyContext && prepared.digest && prepared.digestContext;
}

bool NUVCPTVerifierCache::verifyWith(Prepared& prepared, const NUVASNCBuffer& data, const NUVASNCBuffer& signature) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX* context = prepared.digestContext.get();
    return EVP_DigestInit_ex(context, prepared.digest.get(), nullptr) == 1 &&
           EVP_DigestUpdate(context, data.data, data.length) == 1 &&
           EVP_DigestFinal_ex(context, digest, &length) == 1 &&
           EVP_PKEY_verify(prepared.keyContext.get(), signature.data, signature.length, digest, length) == 1;
}
