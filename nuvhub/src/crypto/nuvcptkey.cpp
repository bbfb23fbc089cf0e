#include "crypto/nuvcptkey.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "crypto/nuvcpterrors.h"
#include "nuvcptosslerrors.h"
#include "nuvcptosslptr.h"
#include "nuvexception.h"
#include "sys/nuvsysfile.h"

namespace {

// Text larger than this is no key.
constexpr size_t kMaxKeyFileBytes = 1024 * 1024;

// Encrypted keys are refused rather than left to OpenSSL's default, which
// would ask for a pass phrase on the terminal.
int noPassphrase(char*, int, int, void*) { return 0; }

}  // namespace

std::unique_ptr<NUVCPTKey> NUVCPTKey::fromPEM(const NUVBuffer& pem) {
    NUVCPTOsslErrors guard;
    if (pem.size() > kMaxKeyFileBytes) NUV_THROW(NUVCPTException, NUVCPT_ERR_KEY, "PEM private key too large");
    NUVCPTOsslPtr<BIO, BIO_free> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr) : nullptr;
    if (key == nullptr) NUV_THROW(NUVCPTException, NUVCPT_ERR_KEY, NUVCPTOsslErrors::describe("Cannot read PEM private key"));
    return std::unique_ptr<NUVCPTKey>(new NUVCPTKey(key));
}

std::unique_ptr<NUVCPTKey> NUVCPTKey::fromPEMFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::string error;
    if (!NUVSysFile::readAll(path, bytes, error, kMaxKeyFileBytes)) NUV_THROW(NUVCPTException, NUVCPT_ERR_KEY, error);
    return fromPEM(NUVBuffer(std::move(bytes)));
}

NUVCPTKey::~NUVCPTKey() { EVP_PKEY_free(key_); }
