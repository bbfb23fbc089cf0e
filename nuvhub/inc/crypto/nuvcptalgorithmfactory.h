// Makes the digest objects that validation needs. A factory made without
// digests answers null, as a host without those algorithms would.
#ifndef NUVCPTALGORITHMFACTORY_H
#define NUVCPTALGORITHMFACTORY_H

#include "crypto/nuvcptdigest.h"

class NUVCPTAlgorithmFactory {
public:
    explicit NUVCPTAlgorithmFactory(bool withDigests = true) : withDigests_(withDigests) {}
    virtual ~NUVCPTAlgorithmFactory() = default;
    // A copy owned by the caller.
    virtual NUVCPTAlgorithmFactory* duplicate() const;
    // A new digest object owned by the caller, or null when unavailable.
    virtual NUVCPTDigest* makeMD5Digest() const;
    virtual NUVCPTDigest* makeSHA1Digest() const;

private:
    bool withDigests_;
};

#endif
