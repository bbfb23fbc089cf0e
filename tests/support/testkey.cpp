#include "support/testkey.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "support/osslfree.h"

namespace {

const EVP_MD* digestNamed(const char* name) {
    // Null passes through as "no digest", which Ed25519 needs; a name that OpenSSL does not know
    // throws instead of being mistaken for it.
    if (name == nullptr) return nullptr;
    const EVP_MD* md = EVP_get_digestbyname(name);
    TestDer::check(md != nullptr, name);
    return md;
}

}

// Takes ownership of the key. The generators and the PEM reader return null on failure, so this
// one check covers them all.
TestKey::TestKey(EVP_PKEY* key) : key_(key, EVP_PKEY_free) { TestDer::check(key != nullptr, "key generation"); }

TestKey TestKey::rsa(int bits) { return TestKey(EVP_RSA_gen(static_cast<unsigned>(bits))); }

TestKey TestKey::ecP256() { return TestKey(EVP_EC_gen("P-256")); }

TestKey TestKey::ecP384() { return TestKey(EVP_EC_gen("P-384")); }

TestKey TestKey::ed25519() { return TestKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")); }

TestKey TestKey::fromPrivateKeyPem(const std::string& pem) {
    OsslPtr<BIO, BIO_free> text(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    TestDer::check(text != nullptr, "PEM buffer");
    return TestKey(PEM_read_bio_PrivateKey(text.get(), nullptr, nullptr, nullptr));
}

TestKey TestKey::withExplicitCurve() const {
    TestKey copy(EVP_PKEY_dup(key_.get()));
    TestDer::check(EVP_PKEY_set_utf8_string_param(copy.get(), OSSL_PKEY_PARAM_EC_ENCODING,
                                                  OSSL_PKEY_EC_ENCODING_EXPLICIT) == 1,
                   "explicit curve parameters");
    return copy;
}

TestKey::Bytes TestKey::publicKeyDer() const { return TestDer::encode(i2d_PUBKEY, key_.get()); }

std::string TestKey::publicKeyPem() const { return TestDer::pem("PUBLIC KEY", publicKeyDer()); }

std::string TestKey::privateKeyPem() const {
    OsslPtr<PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO_free> info(EVP_PKEY2PKCS8(key_.get()));
    TestDer::check(info != nullptr, "PKCS#8");
    return TestDer::pem("PRIVATE KEY", TestDer::encode(i2d_PKCS8_PRIV_KEY_INFO, info.get()));
}

TestKey::Bytes TestKey::keyIdentifier(const Bytes& subjectPublicKeyInfo) {
    // d2i functions move the pointer they are given, so a separate cursor is passed.
    const unsigned char* cursor = subjectPublicKeyInfo.data();
    OsslPtr<X509_PUBKEY, X509_PUBKEY_free> info(
        d2i_X509_PUBKEY(nullptr, &cursor, static_cast<long>(subjectPublicKeyInfo.size())));
    const unsigned char* bits = nullptr;
    int length = 0;
    // The bits are borrowed from info, which must stay alive until they have been hashed.
    TestDer::check(info && X509_PUBKEY_get0_param(nullptr, &bits, &length, nullptr, info.get()) == 1,
                   "SubjectPublicKeyInfo");
    // The buffer has room for the largest digest and is cut afterwards to the 20 bytes SHA-1
    // yields.
    Bytes id(EVP_MAX_MD_SIZE);
    unsigned int idLength = 0;
    TestDer::check(EVP_Digest(bits, static_cast<size_t>(length), id.data(), &idLength, EVP_sha1(), nullptr) == 1,
                   "key identifier");
    id.resize(idLength);
    return id;
}

const char* TestKey::defaultDigest() const {
    return EVP_PKEY_get_base_id(key_.get()) == EVP_PKEY_ED25519 ? nullptr : "SHA256";
}

TestKey::Bytes TestKey::signatureAlgorithm(const char* digest) const {
    int keyType = EVP_PKEY_get_base_id(key_.get());
    // Without a digest the key type's own identifier also names the signature, as it does for
    // Ed25519. With one, the pair is looked up: an EC key and SHA256 give ecdsa-with-SHA256.
    int signatureNid = keyType;
    if (const EVP_MD* md = digestNamed(digest))
        TestDer::check(OBJ_find_sigid_by_algs(&signatureNid, EVP_MD_get_type(md), keyType) == 1,
                       "signature algorithm");
    OsslPtr<X509_ALGOR, X509_ALGOR_free> algorithm(X509_ALGOR_new());
    // RSA signatures carry explicit NULL parameters; EC and Ed25519 carry none.
    TestDer::check(algorithm && X509_ALGOR_set0(algorithm.get(), OBJ_nid2obj(signatureNid),
                                                keyType == EVP_PKEY_RSA ? V_ASN1_NULL : V_ASN1_UNDEF, nullptr) == 1,
                   "AlgorithmIdentifier");
    return TestDer::encode(i2d_X509_ALGOR, algorithm.get());
}

TestKey::Bytes TestKey::sign(const Bytes& data, const char* digest) const {
    OsslPtr<EVP_MD_CTX, EVP_MD_CTX_free> context(EVP_MD_CTX_new());
    size_t length = 0;
    // The one-shot call is used because Ed25519 does not support signing in updates. A null output
    // asks only for the largest possible size.
    TestDer::check(context && EVP_DigestSignInit(context.get(), nullptr, digestNamed(digest), nullptr, key_.get()) == 1 &&
                       EVP_DigestSign(context.get(), nullptr, &length, data.data(), data.size()) == 1,
                   "signature");
    Bytes signature(length);
    TestDer::check(EVP_DigestSign(context.get(), signature.data(), &length, data.data(), data.size()) == 1, "signature");
    // An ECDSA signature is a DER structure whose length varies from one signature to the next, so
    // it can come out shorter than the size first reported.
    signature.resize(length);
    return signature;
}
