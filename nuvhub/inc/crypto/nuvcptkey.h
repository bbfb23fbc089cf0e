// A private (signing) key.
#ifndef NUVCPTKEY_H
#define NUVCPTKEY_H

#include <memory>
#include <string>

#include "nuvbuffer.h"

typedef struct evp_pkey_st EVP_PKEY;

class NUVCPTKey {
public:
    // Loads a PEM private key; throws NUVCPTException when it cannot.
    static std::unique_ptr<NUVCPTKey> fromPEM(const NUVBuffer& pem);
    static std::unique_ptr<NUVCPTKey> fromPEMFile(const std::string& path);
    ~NUVCPTKey();
    NUVCPTKey(const NUVCPTKey&) = delete;
    NUVCPTKey& operator=(const NUVCPTKey&) = delete;

    EVP_PKEY* pkey() const { return key_; }

private:
    explicit NUVCPTKey(EVP_PKEY* key) : key_(key) {}
    EVP_PKEY* key_;
};

#endif
