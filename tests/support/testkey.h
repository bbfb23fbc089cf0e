// A key pair for test certificates and CRLs: RSA, EC P-256/P-384 or Ed25519.
// Copies share the same key.
#ifndef TESTKEY_H
#define TESTKEY_H

#include <memory>
#include <string>

#include <openssl/evp.h>

#include "support/testder.h"

class TestKey {
public:
    using Bytes = TestDer::Bytes;

    static TestKey rsa(int bits = 2048);
    static TestKey ecP256();
    static TestKey ecP384();
    static TestKey ed25519();
    // A key read from PEM (PKCS#8 or a traditional private key), for
    // fixtures whose certificates must stay the same from one run to the next.
    static TestKey fromPrivateKeyPem(const std::string& pem);
    // The same EC key pair, its public key written with the curve's
    // parameters spelled out in place of the curve's name.
    TestKey withExplicitCurve() const;

    EVP_PKEY* get() const { return key_.get(); }
    // The SubjectPublicKeyInfo encoding.
    Bytes publicKeyDer() const;
    std::string publicKeyPem() const;
    // Unencrypted PKCS#8.
    std::string privateKeyPem() const;
    // SHA-1 over the subjectPublicKey bits, the usual key identifier.
    Bytes keyIdentifier() const { return keyIdentifier(publicKeyDer()); }
    static Bytes keyIdentifier(const Bytes& subjectPublicKeyInfo);

    // The digest a signature uses unless told otherwise: none for Ed25519,
    // which hashes inside the signature scheme.
    const char* defaultDigest() const;
    // The AlgorithmIdentifier of a signature by this key with that digest
    // (null for Ed25519).
    Bytes signatureAlgorithm(const char* digest) const;
    Bytes sign(const Bytes& data, const char* digest) const;

private:
    explicit TestKey(EVP_PKEY* key);

    std::shared_ptr<EVP_PKEY> key_;
};

#endif
