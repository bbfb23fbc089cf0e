/*
 * Wraps an OpenSSL message digest. make returns an object that is already started; data goes in
 * through update and finish yields the hash. started_ guards that order, and init begins a new
 * computation on the same context.
 */
#include "crypto/nuvcptevpdigest.h"

#include <memory>

#include <openssl/evp.h>

#include "crypto/nuvcpterrors.h"
#include "nuvcptosslerrors.h"
#include "nuvexception.h"

NUVCPTEvpDigest* NUVCPTEvpDigest::make(const char* name) {
    NUVCPTOsslErrors guard;
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    EVP_MD_CTX* context = md != nullptr ? EVP_MD_CTX_new() : nullptr;
    if (context == nullptr) {
        // Reached when either the fetch or the context failed; EVP_MD_free accepts null, so both
        // cases share this path.
        EVP_MD_free(md);
        return nullptr;
    }
    // init can throw, and the unique_ptr then frees the digest together with the OpenSSL objects
    // it took over.
    std::unique_ptr<NUVCPTEvpDigest> digest(new NUVCPTEvpDigest(md, context));
    digest->init();
    return digest.release();
}

NUVCPTEvpDigest::NUVCPTEvpDigest(EVP_MD* md, EVP_MD_CTX* context) : md_(md), context_(context) {}

NUVCPTEvpDigest::~NUVCPTEvpDigest() {
    EVP_MD_CTX_free(context_);
    EVP_MD_free(md_);
}

void NUVCPTEvpDigest::init() {
    started_ = EVP_DigestInit_ex(context_, md_, nullptr) == 1;
    if (!started_) NUV_THROW(NUVCPTException, NUVCPT_ERR_DIGEST, NUVCPTOsslErrors::describe("Cannot start digest"));
}

void NUVCPTEvpDigest::update(const NUVASNCBuffer& data) {
    if (!started_) NUV_THROW(NUVCPTException, NUVCPT_ERR_DIGEST, "Digest updated before init()");
    if (EVP_DigestUpdate(context_, data.data, data.length) != 1)
        NUV_THROW(NUVCPTException, NUVCPT_ERR_DIGEST, NUVCPTOsslErrors::describe("Cannot digest data"));
}

NUVBuffer NUVCPTEvpDigest::finish() {
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!started_) NUV_THROW(NUVCPTException, NUVCPT_ERR_DIGEST, "Digest finished before init()");
    // Cleared before finalising, so even after a failure the digest needs init() before further
    // use.
    started_ = false;
    if (EVP_DigestFinal_ex(context_, value, &length) != 1)
        NUV_THROW(NUVCPTException, NUVCPT_ERR_DIGEST, NUVCPTOsslErrors::describe("Cannot finish digest"));
    return NUVBuffer(value, length);
}
