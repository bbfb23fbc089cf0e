#include "preparedfloor.h"

PreparedFloor::PreparedFloor(const std::vector<Part>& parts) : digestContext_(EVP_MD_CTX_new()) {
    TestDer::check(digestContext_ != nullptr, "digest context");
    for (const Part& part : parts) {
        Prepared prepared{part, OsslPtr<EVP_MD, EVP_MD_free>(EVP_MD_fetch(nullptr, part.digestName, nullptr)),
                          OsslPtr<EVP_PKEY_CTX, EVP_PKEY_CTX_free>(EVP_PKEY_CTX_new(part.key, nullptr))};
        TestDer::check(prepared.digest && prepared.context && EVP_PKEY_verify_init(prepared.context.get()) == 1 &&
                           EVP_PKEY_CTX_set_signature_md(prepared.context.get(), prepared.digest.get()) == 1,
                       "prepared verification context");
        prepared_.push_back(std::move(prepared));
    }
}

int PreparedFloor::verify() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (size_t i = 0; i < prepared_.size(); ++i) {
        const Prepared& item = prepared_[i];
        const TestDer::Bytes& tbs = *item.part.tbs;
        const TestDer::Bytes& signature = *item.part.signature;
        if (EVP_DigestInit_ex(digestContext_.get(), item.digest.get(), nullptr) != 1 ||
            EVP_DigestUpdate(digestContext_.get(), tbs.data(), tbs.size()) != 1 ||
            EVP_DigestFinal_ex(digestContext_.get(), digest, &length) != 1 ||
            EVP_PKEY_verify(item.context.get(), signature.data(), signature.size(), digest, length) != 1)
            return static_cast<int>(i + 1);
    }
    return 0;
}
