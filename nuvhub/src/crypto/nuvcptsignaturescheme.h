// One signature algorithm as the EVP interface runs it: the type of key it
// takes, the digest, and for RSASSA-PSS the padding parameters.
#ifndef NUVCPTSIGNATURESCHEME_H
#define NUVCPTSIGNATURESCHEME_H

#include <optional>
#include <string>

#include <openssl/evp.h>

class NUVASNAlgorithmID;
class NUVASNAny;

class NUVCPTSignatureScheme {
public:
    enum class Family { RsaPkcs1, RsaPss, Dsa, Ecdsa, Ed25519 };

    // The scheme an AlgorithmIdentifier names; none when the algorithm is
    // unknown or its parameters are not the ones the algorithm takes.
    static std::optional<NUVCPTSignatureScheme> fromAlgorithm(const NUVASNAlgorithmID& algorithm);

    // True when the key is of the type the scheme takes and carries its
    // domain parameters (a DSA key may leave them to its issuer's key); an
    // EC key must name its curve.
    bool fits(const EVP_PKEY* key) const;
    Family family() const { return family_; }
    // For EVP_DigestSignInit and EVP_DigestVerifyInit; null when the scheme
    // hashes inside the signature (Ed25519).
    const EVP_MD* digest() const { return digest_; }
    // Sets the padding on the key context those calls made, or on one set
    // up with EVP_PKEY_verify_init and given the digest; false when the
    // cryptographic library refuses it.
    bool configure(EVP_PKEY_CTX* context) const;
    // Appends bytes that tell this scheme from every other: its family,
    // digests and salt length.
    void appendIdentity(std::string& out) const;

private:
    NUVCPTSignatureScheme(Family family, const EVP_MD* digest) : family_(family), digest_(digest) {}
    // Takes the digest, mask generation and salt of RSASSA-PSS-params;
    // false when they are malformed or not supported.
    bool readPssParameters(const NUVASNAny& parameters);

    Family family_;
    const EVP_MD* digest_;
    const EVP_MD* mgf1Digest_ = nullptr;
    int saltLength_ = 0;
};

#endif
