// A message digest computed by OpenSSL's EVP interface.
#ifndef NUVCPTEVPDIGEST_H
#define NUVCPTEVPDIGEST_H

#include "crypto/nuvcptdigest.h"

typedef struct evp_md_st EVP_MD;
typedef struct evp_md_ctx_st EVP_MD_CTX;

class NUVCPTEvpDigest : public NUVCPTDigest {
public:
    // A digest of the named algorithm ("MD5", "SHA1"), started and owned by
    // the caller; null when the cryptographic library does not offer it.
    static NUVCPTEvpDigest* make(const char* name);
    ~NUVCPTEvpDigest() override;
    NUVCPTEvpDigest(const NUVCPTEvpDigest&) = delete;
    NUVCPTEvpDigest& operator=(const NUVCPTEvpDigest&) = delete;

    // Each throws NUVCPTException when the cryptographic library fails;
    // update() and finish() also throw on a digest finished and not
    // started again.
    void init() override;
    void update(const NUVASNCBuffer& data) override;
    NUVBuffer finish() override;

private:
    NUVCPTEvpDigest(EVP_MD* md, EVP_MD_CTX* context);

    EVP_MD* md_;
    EVP_MD_CTX* context_;
    bool started_ = false;
};

#endif
