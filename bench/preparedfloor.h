// The bare signature verifications of a chain on contexts made once: for
// each signed part a key context set up for verification with its issuer's
// key, and one digest context reused for every digest. This is the least
// work a verification of the chain can take: no name look-ups, no set-up,
// just the digests and the public-key operations. OpenSSL's prepared
// contexts must not be used by two threads at once, so each thread makes
// its own.
#ifndef PREPAREDFLOOR_H
#define PREPAREDFLOOR_H

#include <vector>

#include <openssl/evp.h>

#include "support/osslfree.h"
#include "support/testder.h"

class PreparedFloor {
public:
    // One signature to verify: the signed bytes, the signature, the name
    // of the digest it was made over and the key that made it. The part
    // only views them; they must outlive the floor.
    struct Part {
        const TestDer::Bytes* tbs;
        const TestDer::Bytes* signature;
        const char* digestName;
        EVP_PKEY* key;
    };

    explicit PreparedFloor(const std::vector<Part>& parts);

    // 0 when every signature verifies; else the number of the first that
    // does not, counting from 1.
    int verify();

private:
    struct Prepared {
        Part part;
        OsslPtr<EVP_MD, EVP_MD_free> digest;
        OsslPtr<EVP_PKEY_CTX, EVP_PKEY_CTX_free> context;
    };

    OsslPtr<EVP_MD_CTX, EVP_MD_CTX_free> digestContext_;
    std::vector<Prepared> prepared_;
};

#endif
