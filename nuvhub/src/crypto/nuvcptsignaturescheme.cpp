#include "nuvcptsignaturescheme.h"

#include <climits>
#include <cstddef>
#include <string_view>

#include <openssl/core_names.h>
#include <openssl/rsa.h>

#include "nuvasnrsassapssparams.h"
#include "x509/nuvasnoid.h"

namespace {

using Family = NUVCPTSignatureScheme::Family;
using DigestFunction = const EVP_MD* (*)();

// Identifiers that only the signature schemes name.
constexpr unsigned long kSHA224DigestAlgorithm[] = {2, 16, 840, 1, 101, 3, 4, 2, 4};
constexpr unsigned long kMGF1[] = {1, 2, 840, 113549, 1, 1, 8};

// Table row that pairs an OID with a value. The constructor deduces the arc count from the array,
// so OIDs of different lengths share one table; kSHA224DigestAlgorithm gives 9. The row keeps a
// pointer to the arcs, which must therefore outlive the table.
template <typename Value>
struct OidEntry {
    template <std::size_t N>
    constexpr OidEntry(const unsigned long (&oid)[N], Value v) : arcs(oid), count(N), value(v) {}
    const unsigned long* arcs;
    unsigned int count;
    Value value;
};

template <typename Value, std::size_t N>
const Value* lookup(const OidEntry<Value> (&table)[N], const NUVASNObjectID& oid) {
    for (const auto& entry : table)
        if (oid.is_equal(entry.arcs, entry.count)) return &entry.value;
    return nullptr;
}

struct SignatureKind {
    Family family;
    DigestFunction digest;  // null for RSASSA-PSS (in its parameters) and Ed25519
};

// MD5 (and MD2 before it) is left out: MD5 collisions have forged a CA
// certificate, so a signature over an MD5 digest proves nothing.
constexpr OidEntry<SignatureKind> kSignatures[] = {
    {NUVASNOID::VALUE_SHA1WithRSAEncryption, {Family::RsaPkcs1, EVP_sha1}},
    {NUVASNOID::VALUE_SHA224WithRSAEncryption, {Family::RsaPkcs1, EVP_sha224}},
    {NUVASNOID::VALUE_SHA256WithRSAEncryption, {Family::RsaPkcs1, EVP_sha256}},
    {NUVASNOID::VALUE_SHA384WithRSAEncryption, {Family::RsaPkcs1, EVP_sha384}},
    {NUVASNOID::VALUE_SHA512WithRSAEncryption, {Family::RsaPkcs1, EVP_sha512}},
    {NUVASNOID::VALUE_RSASSA_PSS, {Family::RsaPss, nullptr}},
    {NUVASNOID::VALUE_DSAWithSHA1, {Family::Dsa, EVP_sha1}},
    {NUVASNOID::VALUE_DSAWithSHA256, {Family::Dsa, EVP_sha256}},
    {NUVASNOID::VALUE_ECDSAWithSHA1, {Family::Ecdsa, EVP_sha1}},
    {NUVASNOID::VALUE_ECDSAWithSHA224, {Family::Ecdsa, EVP_sha224}},
    {NUVASNOID::VALUE_ECDSAWithSHA256, {Family::Ecdsa, EVP_sha256}},
    {NUVASNOID::VALUE_ECDSAWithSHA384, {Family::Ecdsa, EVP_sha384}},
    {NUVASNOID::VALUE_ECDSAWithSHA512, {Family::Ecdsa, EVP_sha512}},
    {NUVASNOID::VALUE_Ed25519, {Family::Ed25519, nullptr}},
};

// The hash functions RSASSA-PSS may name.
constexpr OidEntry<DigestFunction> kPssDigests[] = {
    {NUVASNOID::VALUE_SHA1DigestAlgorithm, EVP_sha1},
    {kSHA224DigestAlgorithm, EVP_sha224},
    {NUVASNOID::VALUE_SHA256DigestAlgorithm, EVP_sha256},
    {NUVASNOID::VALUE_SHA384DigestAlgorithm, EVP_sha384},
    {NUVASNOID::VALUE_SHA512DigestAlgorithm, EVP_sha512},
};

bool absent(const NUVASNAny& parameters) { return !parameters.is_present(); }

bool absentOrNull(const NUVASNAny& parameters) {
    if (absent(parameters)) return true;
    NUVASNCBuffer element = parameters.get_value();
    // 05 00 is the whole DER encoding of NULL: the tag and a zero length.
    return element.length == 2 && element.data[0] == 0x05 && element.data[1] == 0x00;
}

// The digest of a HashAlgorithm, whose parameters are absent or NULL.
const EVP_MD* hashDigest(const NUVASNAlgorithmID& algorithm) {
    const DigestFunction* digest = lookup(kPssDigests, algorithm.algorithm);
    // An OID missing from the table stops at the null test, before the call through the pointer.
    return digest != nullptr && absentOrNull(algorithm.parameters) ? (*digest)() : nullptr;
}

// The digest of MGF1, the only mask generation RSASSA-PSS defines.
const EVP_MD* mgf1Digest(const NUVASNAlgorithmID& algorithm) {
    NUVASNAlgorithmID hash(0);
    // MGF1 takes a HashAlgorithm as its own parameters, so the result passes the same table as the
    // message digest.
    if (!nuvasn_oid_is(algorithm.algorithm, kMGF1) || algorithm.parameters.decode_as(hash) != 0) return nullptr;
    return hashDigest(hash);
}

// An EC key that names its curve. One that spells the curve's parameters
// out may describe a weak curve made to look like a known one, and RFC 5480
// allows named curves only.
bool namesItsCurve(const EVP_PKEY* key) {
    // OpenSSL ends the text with a NUL, and fails when it does not fit.
    char encoding[sizeof OSSL_PKEY_EC_ENCODING_GROUP] = {};
    return EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_EC_ENCODING, encoding, sizeof encoding, nullptr) == 1 &&
           std::string_view(encoding) == OSSL_PKEY_EC_ENCODING_GROUP;
}

}  // namespace

std::optional<NUVCPTSignatureScheme> NUVCPTSignatureScheme::fromAlgorithm(const NUVASNAlgorithmID& algorithm) {
    const SignatureKind* kind = lookup(kSignatures, algorithm.algorithm);
    if (kind == nullptr) return std::nullopt;
    NUVCPTSignatureScheme scheme(kind->family, kind->digest != nullptr ? kind->digest() : nullptr);
    bool parametersFit = false;
    switch (kind->family) {
    case Family::RsaPss: parametersFit = scheme.readPssParameters(algorithm.parameters); break;
    case Family::Ed25519: parametersFit = absent(algorithm.parameters); break;
    default: parametersFit = absentOrNull(algorithm.parameters); break;
    }
    // A failed readPssParameters may have set some members already, so the scheme is dropped
    // whole.
    if (!parametersFit) return std::nullopt;
    return scheme;
}

bool NUVCPTSignatureScheme::readPssParameters(const NUVASNAny& parameters) {
    NUVASNRSASSAPSSParams pss(0);
    if (absent(parameters) || parameters.decode_as(pss) != 0) return false;
    // Omitted hash and mask fields mean SHA-1. A field that is present but unsupported gives null,
    // refused below.
    digest_ = pss.hashAlgorithm.is_present() ? hashDigest(pss.hashAlgorithm.inner) : EVP_sha1();
    mgf1Digest_ = pss.maskGenAlgorithm.is_present() ? mgf1Digest(pss.maskGenAlgorithm.inner) : EVP_sha1();
    long salt = -1;
    long trailer = 0;
    if (pss.saltLength.inner.get_value(salt) != 0 || pss.trailerField.inner.get_value(trailer) != 0) return false;
    // OpenSSL reads negative salt lengths as instructions, not lengths.
    if (digest_ == nullptr || mgf1Digest_ == nullptr || salt < 0 || salt > INT_MAX || trailer != 1) return false;
    // The range check above makes the cast exact: 32 passes, while -1 or INT_MAX + 1 was refused.
    saltLength_ = static_cast<int>(salt);
    return true;
}

bool NUVCPTSignatureScheme::fits(const EVP_PKEY* key) const {
    bool typeFits = false;
    switch (family_) {
    case Family::RsaPkcs1: typeFits = EVP_PKEY_is_a(key, "RSA"); break;
    case Family::RsaPss: typeFits = EVP_PKEY_is_a(key, "RSA") || EVP_PKEY_is_a(key, "RSA-PSS"); break;
    case Family::Dsa: typeFits = EVP_PKEY_is_a(key, "DSA"); break;
    case Family::Ecdsa: typeFits = EVP_PKEY_is_a(key, "EC") && namesItsCurve(key); break;
    case Family::Ed25519: typeFits = EVP_PKEY_is_a(key, "ED25519"); break;
    }
    return typeFits && EVP_PKEY_missing_parameters(key) == 0;
}

bool NUVCPTSignatureScheme::configure(EVP_PKEY_CTX* context) const {
    if (family_ != Family::RsaPss) return true;
    // These setters report failure as zero or a negative number, hence the tests for > 0.
    return EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PSS_PADDING) > 0 &&
           EVP_PKEY_CTX_set_rsa_mgf1_md(context, mgf1Digest_) > 0 &&
           EVP_PKEY_CTX_set_rsa_pss_saltlen(context, saltLength_) > 0;
}

void NUVCPTSignatureScheme::appendIdentity(std::string& out) const {
    const int fields[] = {static_cast<int>(family_), digest_ != nullptr ? EVP_MD_get_type(digest_) : 0,
                          mgf1Digest_ != nullptr ? EVP_MD_get_type(mgf1Digest_) : 0, saltLength_};
    out.append(reinterpret_cast<const char*>(fields), sizeof fields);
}
