/*
 * Makes MD5 and SHA-1 digests through NUVCPTEvpDigest; callers must expect null, both when
 * withDigests_ is off and when OpenSSL lacks the algorithm.
 */
#include "crypto/nuvcptalgorithmfactory.h"

#include "crypto/nuvcptevpdigest.h"

NUVCPTAlgorithmFactory* NUVCPTAlgorithmFactory::duplicate() const { return new NUVCPTAlgorithmFactory(*this); }

NUVCPTDigest* NUVCPTAlgorithmFactory::makeMD5Digest() const {
    return withDigests_ ? NUVCPTEvpDigest::make("MD5") : nullptr;
}

NUVCPTDigest* NUVCPTAlgorithmFactory::makeSHA1Digest() const {
    return withDigests_ ? NUVCPTEvpDigest::make("SHA1") : nullptr;
}
