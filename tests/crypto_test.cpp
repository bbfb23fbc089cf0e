// The host's cryptography: signature checks for each scheme, with the keys,
// algorithm identifiers and signatures made by OpenSSL through the fixture
// builder; signing, digests, base64; and every PKITS certificate against
// its issuer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <openssl/err.h>
#include <openssl/rsa.h>

#include "crypto/nuvcptalgorithmfactory.h"
#include "crypto/nuvcptkey.h"
#include "crypto/nuvcptutility.h"
#include "nuvexception.h"
#include "nuvvalerrors.h"
#include "support/certbuilder.h"
#include "support/osslfree.h"
#include "support/pkitsdata.h"
#include "support/tempdir.h"
#include "support/testchain.h"
#include "support/testder.h"
#include "x509/nuvasnoid.h"
#include "x509/nuvasnx509certificate.h"
#include "x509/nuvasnxauthoritykeyid.h"

namespace {

namespace fs = std::filesystem;
using Bytes = TestDer::Bytes;

// Shared by the tests, among them the four threads that verify at the same time.
const NUVCPTAlgorithmFactory kFactory;

// The length is narrowed to 32 bits, so the input has to stay below 4 GiB.
NUVASNCBuffer view(const Bytes& bytes) { return NUVASNCBuffer(bytes.data(), static_cast<uint32_t>(bytes.size())); }

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Decodes exactly one element of type T or fails the test.
template <typename T>
std::unique_ptr<T> decode(const Bytes& der) {
    auto object = std::make_unique<T>(0);
    NUVASNCBuffer cursor = view(der);
    // A failed read is recorded but does not stop the test, and the object is returned all the
    // same, so callers can dereference the result without a null check.
    EXPECT_EQ(object->read(cursor), 0);
    // Reading moves the cursor on; anything left over means trailing bytes after the element.
    EXPECT_EQ(cursor.length, 0u);
    return object;
}

std::unique_ptr<NUVASNBitString> bitString(const Bytes& bytes) {
    auto bits = std::make_unique<NUVASNBitString>(0);
    // The length is given in bits: 64 bytes become 512 bits, with none unused.
    EXPECT_EQ(bits->set_value(bytes.data(), static_cast<unsigned int>(bytes.size() * 8)), 0);
    return bits;
}

bool verify(const Bytes& publicKeyInfo, const Bytes& algorithm, const Bytes& data, const NUVASNBitString& signature) {
    // The decoded key and algorithm are temporaries that live until the end of this statement,
    // which covers the whole call.
    bool verified = NUVCPTUtility::verifyData(*decode<NUVASNSubjectPublicKeyInfo>(publicKeyInfo),
                                              *decode<NUVASNAlgorithmID>(algorithm), view(data), signature, kFactory);
    // A failure must not leave errors behind for the next OpenSSL caller.
    EXPECT_EQ(ERR_peek_error(), 0u);
    return verified;
}

// For signatures made of whole bytes. Tests that need unused bits build the BIT STRING themselves
// and call the overload above.
bool verify(const Bytes& publicKeyInfo, const Bytes& algorithm, const Bytes& data, const Bytes& signature) {
    return verify(publicKeyInfo, algorithm, data, *bitString(signature));
}

// RSASSA-PSS: AlgorithmIdentifier and signature.
Bytes hashAlgorithm(const char* oid) { return TestDer::sequence({TestDer::oid(oid), TestDer::tlv(0x05, {})}); }

// The inner element is kept whole inside the context tag: number 2 around INTEGER 32 gives A2 03
// 02 01 20.
Bytes explicitTag(int number, const Bytes& inner) { return TestDer::tlv(TestDer::context(number, true), inner); }

const char* const kSha256 = "2.16.840.1.101.3.4.2.1";
const char* const kMgf1 = "1.2.840.113549.1.1.8";
const char* const kRsassaPss = "1.2.840.113549.1.1.10";

// Each field given explicitly unless it is empty.
Bytes pssAlgorithm(const Bytes& hash, const Bytes& maskGen, const Bytes& salt, const Bytes& trailer = {}) {
    std::vector<Bytes> fields;
    // The position in this array is the tag number: hash 0, mask generation 1, salt 2, trailer 3.
    // Leaving out an empty field therefore does not renumber the ones after it.
    const Bytes* parts[] = {&hash, &maskGen, &salt, &trailer};
    for (int i = 0; i < 4; ++i)
        if (!parts[i]->empty()) fields.push_back(explicitTag(i, *parts[i]));
    return TestDer::sequence({TestDer::oid(kRsassaPss), TestDer::sequence(fields)});
}

// The default salt of 32 bytes equals the SHA-256 digest length and matches what
// SignatureCase::sign uses. Other values serve to make an identifier that does not fit the
// signature.
Bytes pssSha256Algorithm(long salt = 32) {
    return pssAlgorithm(hashAlgorithm(kSha256), TestDer::sequence({TestDer::oid(kMgf1), hashAlgorithm(kSha256)}),
                        TestDer::integer(salt));
}

Bytes pssSign(const TestKey& key, const Bytes& data, const EVP_MD* md, int salt) {
    OsslPtr<EVP_MD_CTX, EVP_MD_CTX_free> context(EVP_MD_CTX_new());
    // Set by EVP_DigestSignInit and owned by the digest context, so it must not be freed here.
    EVP_PKEY_CTX* keyContext = nullptr;
    size_t length = 0;
    // The order counts: the padding has to be PSS before OpenSSL accepts a PSS salt length. The &&
    // chain stops at the first failing step, and its last call, with a null output, only asks for
    // the buffer size needed.
    TestDer::check(context && EVP_DigestSignInit(context.get(), &keyContext, md, nullptr, key.get()) == 1 &&
                       EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PSS_PADDING) > 0 &&
                       EVP_PKEY_CTX_set_rsa_mgf1_md(keyContext, md) > 0 &&
                       EVP_PKEY_CTX_set_rsa_pss_saltlen(keyContext, salt) > 0 &&
                       EVP_DigestSign(context.get(), nullptr, &length, data.data(), data.size()) == 1,
                   "PSS signature");
    Bytes signature(length);
    TestDer::check(EVP_DigestSign(context.get(), signature.data(), &length, data.data(), data.size()) == 1,
                   "PSS signature");
    // The size asked for first is an upper bound; the second call stores the length really
    // written.
    signature.resize(length);
    return signature;
}

// Keys are slow to make, so the cases share them: a key of each type and
// a second one of the same type that did not sign.
struct KeyPair {
    TestKey key;
    TestKey other;
};

const KeyPair& rsaKeys() {
    // Made on the first call and kept for the rest of the run. The two keys are generated
    // separately, so a signature by one must not verify under the other.
    static const KeyPair keys{TestKey::rsa(), TestKey::rsa()};
    return keys;
}
const KeyPair& p256Keys() {
    static const KeyPair keys{TestKey::ecP256(), TestKey::ecP256()};
    return keys;
}
const KeyPair& p384Keys() {
    static const KeyPair keys{TestKey::ecP384(), TestKey::ecP384()};
    return keys;
}
const KeyPair& ed25519Keys() {
    static const KeyPair keys{TestKey::ed25519(), TestKey::ed25519()};
    return keys;
}

enum class Padding { Pkcs1, Pss, PssDefaults };

// One signature scheme. algorithm() and sign() switch on the same padding and have to agree on
// hash and salt, or a correct signature would be refused.
struct SignatureCase {
    const char* name;
    // A function rather than a reference to the keys, so that registering the cases does not
    // already generate them.
    const KeyPair& (*keys)();
    // The two PSS paddings fix their hash in the switches below and do not consult this.
    const char* digest;  // OpenSSL's name; null for Ed25519
    // The default also serves the EC and Ed25519 cases, where the key itself determines the
    // scheme.
    Padding padding = Padding::Pkcs1;

    Bytes algorithm() const {
        switch (padding) {
        case Padding::Pss: return pssSha256Algorithm();
        // An empty parameter sequence: SHA-1, MGF1 with SHA-1, 20 bytes of salt.
        case Padding::PssDefaults: return TestDer::sequence({TestDer::oid(kRsassaPss), TestDer::sequence({})});
        default: return keys().key.signatureAlgorithm(digest);
        }
    }
    // The salt lengths mirror algorithm(): 32 bytes with SHA-256, and 20 with SHA-1 for the
    // identifier that spells out no parameters.
    Bytes sign(const TestKey& key, const Bytes& data) const {
        switch (padding) {
        case Padding::Pss: return pssSign(key, data, EVP_sha256(), 32);
        case Padding::PssDefaults: return pssSign(key, data, EVP_sha1(), 20);
        default: return key.sign(data, digest);
        }
    }
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const SignatureCase& c, std::ostream* out) { *out << c.name; }

class CptSignatureTest : public testing::TestWithParam<SignatureCase> {
protected:
    const Bytes data = bytesOf("the bytes that were signed");
};

TEST_P(CptSignatureTest, VerifiesOnlyUnderTheSignersKeyWithTheIntactSignature) {
    const SignatureCase& c = GetParam();
    const KeyPair& keys = c.keys();
    const Bytes signature = c.sign(keys.key, data);
    const Bytes algorithm = c.algorithm();

    // The intact signature has to pass first; otherwise the refusals below could have a cause
    // unrelated to what they change.
    EXPECT_TRUE(verify(keys.key.publicKeyDer(), algorithm, data, signature));
    EXPECT_FALSE(verify(keys.other.publicKeyDer(), algorithm, data, signature));
    Bytes changedData = data;
    changedData.back() ^= 1;
    EXPECT_FALSE(verify(keys.key.publicKeyDer(), algorithm, changedData, signature));
    // The first bit, one near the middle and the last. For a 256-byte RSA signature these are bits
    // 0, 1027 and 2047; bit 1027 lies in byte 128 under the mask 0x10. In an ECDSA signature bit 0
    // belongs to the SEQUENCE tag, so the structure breaks there and not merely a number.
    for (size_t bit : {size_t{0}, signature.size() * 4 + 3, signature.size() * 8 - 1}) {
        Bytes flipped = signature;
        flipped[bit / 8] ^= static_cast<unsigned char>(0x80 >> (bit % 8));
        EXPECT_FALSE(verify(keys.key.publicKeyDer(), algorithm, data, flipped)) << "bit " << bit;
    }
    // The same bytes in a BIT STRING that declares its last bit unused.
    auto unusedBit = decode<NUVASNBitString>(TestDer::bitString(signature, 1));
    // A signature is a whole number of bytes, so one declared a bit short must be refused even
    // though its bytes are right.
    EXPECT_FALSE(verify(keys.key.publicKeyDer(), algorithm, data, *unusedBit));
}

TEST_P(CptSignatureTest, SignDataMakesASignatureThatVerifies) {
    const SignatureCase& c = GetParam();
    const KeyPair& keys = c.keys();
    // The private key passes through PEM, so this also exercises the host's own key loading.
    std::unique_ptr<NUVCPTKey> key = NUVCPTKey::fromPEM(NUVBuffer(keys.key.privateKeyPem()));
    NUVASNBitString signature(0);
    NUVCPTUtility::signData(*key, *decode<NUVASNAlgorithmID>(c.algorithm()), view(data), signature, kFactory);
    // The result is judged by verifying it and not by comparing bytes, because PSS and ECDSA
    // signatures normally differ from one signing to the next.
    EXPECT_TRUE(verify(keys.key.publicKeyDer(), c.algorithm(), data, signature));
    EXPECT_FALSE(verify(keys.other.publicKeyDer(), c.algorithm(), data, signature));
}

// The names become part of the test names, where GoogleTest allows only letters, digits and
// underscores and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(Schemes, CptSignatureTest,
                         testing::Values(SignatureCase{"Rsa2048Sha1", rsaKeys, "SHA1"},
                                         SignatureCase{"Rsa2048Sha256", rsaKeys, "SHA256"},
                                         SignatureCase{"Rsa2048Sha512", rsaKeys, "SHA512"},
                                         SignatureCase{"RsaPssSha256", rsaKeys, "SHA256", Padding::Pss},
                                         SignatureCase{"RsaPssDefaults", rsaKeys, "SHA1", Padding::PssDefaults},
                                         SignatureCase{"EcP256Sha256", p256Keys, "SHA256"},
                                         SignatureCase{"EcP384Sha384", p384Keys, "SHA384"},
                                         SignatureCase{"Ed25519", ed25519Keys, nullptr}),
                         [](const testing::TestParamInfo<SignatureCase>& info) { return info.param.name; });

// Each case holds a signature that verifies under the right identifier;
// the identifier or key given here does not fit it.
TEST(CptSignatureAlgorithms, UnknownMalformedOrUnfitAlgorithmsAndKeysFail) {
    const Bytes data = bytesOf("data");
    const TestKey& rsa = rsaKeys().key;
    const TestKey& ec = p256Keys().key;
    const Bytes rsaSignature = rsa.sign(data, "SHA256");
    const Bytes ecSignature = ec.sign(data, "SHA256");
    const Bytes edSignature = ed25519Keys().key.sign(data, nullptr);
    const Bytes pssSignature = pssSign(rsa, data, EVP_sha256(), 32);
    // The parameters are an explicit NULL, tag 0x05 with no content. One case below swaps it for
    // an INTEGER to show that it is checked.
    const Bytes sha256WithRsa = TestDer::sequence({TestDer::oid("sha256WithRSAEncryption"), TestDer::tlv(0x05, {})});
    const Bytes mgf1Sha256 = TestDer::sequence({TestDer::oid(kMgf1), hashAlgorithm(kSha256)});
    // A BIT STRING that holds no RSA key.
    const Bytes notAKey = TestDer::sequence(
        {TestDer::sequence({TestDer::oid("rsaEncryption"), TestDer::tlv(0x05, {})}), TestDer::bitString({1, 2, 3}, 0)});

    struct Case {
        const char* name;
        Bytes publicKeyInfo;
        Bytes algorithm;
        // A reference, so the signatures above have to outlive the table.
        const Bytes& signature;
    };
    // The PSS rows depart from pssSha256Algorithm() mostly one field at a time. Salt 20 is valid
    // in itself but the signature was made with 32. Salt -2 is OpenSSL's marker for detecting the
    // salt length; handed on unchecked, it would let the signature pass. Trailer 2 differs from 1,
    // the value that stands for the BC trailer.
    const Case cases[] = {
        {"unknown algorithm", rsa.publicKeyDer(), TestDer::sequence({TestDer::oid("1.2.3.4"), TestDer::tlv(0x05, {})}),
         rsaSignature},
        {"digest algorithm as signature algorithm", rsa.publicKeyDer(), hashAlgorithm(kSha256), rsaSignature},
        {"RSA parameters not NULL", rsa.publicKeyDer(),
         TestDer::sequence({TestDer::oid("sha256WithRSAEncryption"), TestDer::integer(0)}), rsaSignature},
        {"RSA algorithm, EC key", ec.publicKeyDer(), sha256WithRsa, ecSignature},
        {"ECDSA algorithm, RSA key", rsa.publicKeyDer(), ec.signatureAlgorithm("SHA256"), rsaSignature},
        {"Ed25519 algorithm, EC key", ec.publicKeyDer(), TestDer::sequence({TestDer::oid("ED25519")}), ecSignature},
        {"Ed25519 with parameters", ed25519Keys().key.publicKeyDer(),
         TestDer::sequence({TestDer::oid("ED25519"), TestDer::tlv(0x05, {})}), edSignature},
        {"PSS without parameters", rsa.publicKeyDer(), TestDer::sequence({TestDer::oid(kRsassaPss)}), pssSignature},
        {"PSS salt other than signed", rsa.publicKeyDer(), pssSha256Algorithm(20), pssSignature},
        {"PSS negative salt", rsa.publicKeyDer(), pssSha256Algorithm(-2), pssSignature},
        {"PSS trailer other than BC", rsa.publicKeyDer(),
         pssAlgorithm(hashAlgorithm(kSha256), mgf1Sha256, TestDer::integer(32), TestDer::integer(2)), pssSignature},
        {"PSS unknown hash", rsa.publicKeyDer(),
         pssAlgorithm(hashAlgorithm("1.2.3.4"), mgf1Sha256, TestDer::integer(32)), pssSignature},
        {"PSS mask generation other than MGF1", rsa.publicKeyDer(),
         pssAlgorithm(hashAlgorithm(kSha256), TestDer::sequence({TestDer::oid("1.2.3.4"), hashAlgorithm(kSha256)}),
                      TestDer::integer(32)),
         pssSignature},
        {"PSS parameters not a sequence", rsa.publicKeyDer(),
         TestDer::sequence({TestDer::oid(kRsassaPss), TestDer::tlv(0x05, {})}), pssSignature},
        {"PSS algorithm, EC key", ec.publicKeyDer(), pssSha256Algorithm(), ecSignature},
        {"malformed key", notAKey, sha256WithRsa, rsaSignature},
    };
    // The same signatures pass under fitting identifiers, so each case
    // fails for its own reason.
    ASSERT_TRUE(verify(rsa.publicKeyDer(), sha256WithRsa, data, rsaSignature));
    // ASSERT rather than EXPECT: if a signature fails even under its proper identifier, the
    // refusals in the loop mean nothing.
    ASSERT_TRUE(verify(rsa.publicKeyDer(), pssSha256Algorithm(), data, pssSignature));
    ASSERT_TRUE(verify(ec.publicKeyDer(), ec.signatureAlgorithm("SHA256"), data, ecSignature));
    ASSERT_TRUE(verify(ed25519Keys().key.publicKeyDer(), TestDer::sequence({TestDer::oid("ED25519")}), data,
                       edSignature));
    for (const Case& c : cases) {
        // Adds the case name to failures reported inside verify and decode as well.
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(verify(c.publicKeyInfo, c.algorithm, data, c.signature));
    }
}

// Verifications are set up once per key and scheme and then reused: each
// set-up must answer for its own scheme only, however the schemes of one
// key alternate.
TEST(CptSignatureAlgorithms, OneKeyUnderSeveralSchemesKeepsThemApart) {
    const Bytes data = bytesOf("data");
    const TestKey& rsa = rsaKeys().key;
    struct Scheme {
        Bytes algorithm;
        Bytes signature;
    };
    const Scheme schemes[] = {
        {rsa.signatureAlgorithm("SHA256"), rsa.sign(data, "SHA256")},
        {rsa.signatureAlgorithm("SHA1"), rsa.sign(data, "SHA1")},
        {pssSha256Algorithm(32), pssSign(rsa, data, EVP_sha256(), 32)},
        {pssSha256Algorithm(20), pssSign(rsa, data, EVP_sha256(), 20)},
    };
    for (int round = 0; round < 2; ++round)
        for (size_t a = 0; a < std::size(schemes); ++a)
            for (size_t s = 0; s < std::size(schemes); ++s)
                EXPECT_EQ(verify(rsa.publicKeyDer(), schemes[a].algorithm, data, schemes[s].signature), a == s)
                    << "round " << round << ", algorithm " << a << ", signature " << s;
}

// More keys than the host keeps decoded, from several threads at once:
// evicted keys must stay usable by the threads still verifying with them.
TEST(CptSignatureAlgorithms, ManyKeysAcrossThreadsVerifyCorrectly) {
    const Bytes data = bytesOf("data");
    // The public encoding and the signature are enough for the threads; the key object itself goes
    // at the end of its loop round.
    struct Signed {
        Bytes publicKeyInfo;
        Bytes signature;
    };
    std::vector<Signed> signers;
    for (int i = 0; i < 300; ++i) {
        TestKey key = TestKey::ecP256();
        signers.push_back({key.publicKeyDer(), key.sign(data, "SHA256")});
    }
    const Bytes algorithm = p256Keys().key.signatureAlgorithm("SHA256");
    // One counter per thread, so the increments need no lock. The vector must keep its size while
    // the threads run, since they hold it by reference.
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < failures.size(); ++t)
        threads.emplace_back([&, t] {
            // Two rounds over all signers, so that each key comes up again after many others have
            // been used.
            for (size_t i = 0; i < 2 * signers.size(); ++i) {
                // 7 shares no factor with 300, so 300 successive steps reach each signer once. The
                // threads start apart, at signers 0, 31, 62 and 93, and thus ask for different
                // keys at the same moment.
                const Signed& s = signers[(i * 7 + t * 31) % signers.size()];
                const Signed& other = signers[(i * 7 + t * 31 + 1) % signers.size()];
                // The OpenSSL error queue belongs to the calling thread, so the check for leftover
                // errors inside verify is not disturbed by the other threads.
                if (!verify(s.publicKeyInfo, algorithm, data, s.signature)) ++failures[t];
                // The neighbour's key must refuse the signature, which would show a lookup that
                // returns the wrong decoded key.
                if (verify(other.publicKeyInfo, algorithm, data, s.signature)) ++failures[t];
            }
        });
    // The counters may be read only after all threads have ended.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(failures.size(), 0));
}

TEST(CptCertificates, SignedByAndSelfSigned) {
    const TestKey& rootKey = rsaKeys().key;
    const TestKey& otherKey = rsaKeys().other;
    const TestName rootName{{"CN", "Root"}};
    // With neither issuer nor public key given, the certificate names itself as issuer and carries
    // the signing key, as the self-signed check below confirms.
    auto root = decode<NUVASNx509Certificate>(CertBuilder().subject(rootName).basicConstraints(true).sign(rootKey));
    auto child = decode<NUVASNx509Certificate>(
        CertBuilder().issuer(rootName).subject({{"CN", "Child"}}).publicKey(p256Keys().key).sign(rootKey));
    // The root's name and a key of its own, but signed by the root's key.
    auto sameName = decode<NUVASNx509Certificate>(CertBuilder().subject(rootName).publicKey(otherKey).sign(rootKey));
    // Signed by its own key, but issuer and subject differ.
    auto ownKey = decode<NUVASNx509Certificate>(
        CertBuilder().issuer({{"CN", "Elsewhere"}}).subject(rootName).publicKey(rootKey).sign(rootKey));

    // Self-signed takes two things: issuer equal to subject, and a signature that verifies under
    // the certificate's own key. sameName meets only the first and ownKey only the second.
    EXPECT_TRUE(NUVCPTUtility::isSelfSigned(*root, kFactory));
    EXPECT_TRUE(NUVCPTUtility::isSignedBy(*child, *root, kFactory));
    // The order of arguments matters: first the certificate whose signature is checked, then the
    // one that supplies the key.
    EXPECT_FALSE(NUVCPTUtility::isSignedBy(*root, *child, kFactory));
    EXPECT_FALSE(NUVCPTUtility::isSelfSigned(*child, kFactory));
    EXPECT_FALSE(NUVCPTUtility::isSelfSigned(*sameName, kFactory));
    EXPECT_TRUE(NUVCPTUtility::isSignedBy(*sameName, *root, kFactory));
    EXPECT_FALSE(NUVCPTUtility::isSelfSigned(*ownKey, kFactory));
    // isSignedBy goes by the signature and not by the names, so ownKey counts as signed by itself
    // although its issuer is another name.
    EXPECT_TRUE(NUVCPTUtility::isSignedBy(*ownKey, *ownKey, kFactory));
}

TEST(CptCertificates, ChangedToBeSignedBytesFail) {
    const TestKey& key = p384Keys().key;
    // The serial is chosen so that its encoding, 02 02 12 34, can be searched for in the finished
    // certificate.
    Bytes der = CertBuilder().subject({{"CN", "Root"}}).serial(0x1234).sign(key, "SHA384");
    auto intact = decode<NUVASNx509Certificate>(der);
    // Shows that the certificate verifies before the change, so the later refusal comes from the
    // changed byte.
    ASSERT_TRUE(NUVCPTUtility::isSignedBy(*intact, *intact, kFactory));
    // The serial number's last byte, in the received signed bytes.
    const Bytes serialField = {0x02, 0x02, 0x12, 0x34};
    // The first match is the one wanted: the serial number stands near the start of a certificate,
    // ahead of the key and the signature, where the same four bytes could turn up by chance.
    auto serial = std::search(der.begin(), der.end(), serialField.begin(), serialField.end());
    ASSERT_NE(serial, der.end());
    // 0x34 becomes 0x35. Tag and length stay as they were, so the certificate still decodes and
    // only the signature no longer fits.
    serial[3] ^= 1;
    auto changed = decode<NUVASNx509Certificate>(der);
    // The key comes from the unchanged certificate, so the signed bytes are all that differs from
    // the passing check.
    EXPECT_FALSE(NUVCPTUtility::isSignedBy(*changed, *intact, kFactory));
}

// MD5 collisions have forged a CA certificate, so no MD5 signature
// verifies; SHA-1 ones still do. An EC key must name its curve: one that
// spells the curve's parameters out verifies nothing, although the same
// key under the curve's name does.
TEST(CptRefusedSignatures, Md5SignaturesAndExplicitCurvesFailAndSha1Passes) {
    const TestKey& rsa = rsaKeys().key;
    const TestKey& named = p256Keys().key;
    const TestKey explicitCurve = named.withExplicitCurve();
    ASSERT_NE(explicitCurve.publicKeyDer(), named.publicKeyDer());
    const Bytes data = bytesOf("data");
    EXPECT_TRUE(verify(rsa.publicKeyDer(), rsa.signatureAlgorithm("SHA1"), data, rsa.sign(data, "SHA1")));
    EXPECT_FALSE(verify(rsa.publicKeyDer(), rsa.signatureAlgorithm("MD5"), data, rsa.sign(data, "MD5")));
    const Bytes ecSignature = named.sign(data, "SHA256");
    EXPECT_TRUE(verify(named.publicKeyDer(), named.signatureAlgorithm("SHA256"), data, ecSignature));
    EXPECT_FALSE(verify(explicitCurve.publicKeyDer(), named.signatureAlgorithm("SHA256"), data, ecSignature));

    const CertBuilder root = CertBuilder().subject({{"CN", "Root"}}).basicConstraints(true);
    EXPECT_TRUE(NUVCPTUtility::isSelfSigned(*decode<NUVASNx509Certificate>(root.sign(rsa, "SHA1")), kFactory));
    EXPECT_FALSE(NUVCPTUtility::isSelfSigned(*decode<NUVASNx509Certificate>(root.sign(rsa, "MD5")), kFactory));
    CertBuilder explicitRoot = root;
    explicitRoot.publicKey(explicitCurve);
    EXPECT_FALSE(
        NUVCPTUtility::isSelfSigned(*decode<NUVASNx509Certificate>(explicitRoot.sign(explicitCurve)), kFactory));
}

// The same refusals in a chain validation, under both rule sets: the CA's
// key is RSA and signs the end entity with MD5 or SHA-1, or it is the
// chain's EC key written with explicit curve parameters.
TEST(CptRefusedSignatures, ChainsFailWithSignatureMismatch) {
    for (TestChain::Kind kind : {TestChain::Kind::Native, TestChain::Kind::PKIX}) {
        SCOPED_TRACE(kind == TestChain::Kind::PKIX ? "PKIX" : "X.509");
        TestChain rsaChain(kind);
        rsaChain.ca.publicKey(rsaKeys().key);
        std::vector<Bytes> der = rsaChain.der(2);
        der.push_back(rsaChain.ee.sign(rsaKeys().key, "SHA1"));
        EXPECT_EQ(rsaChain.validate(der), 0);
        der.back() = rsaChain.ee.sign(rsaKeys().key, "MD5");
        EXPECT_EQ(rsaChain.validate(der), NUVVAL_ERR_SIGNATURE_MISMATCH);

        TestChain ecChain(kind);
        ASSERT_EQ(ecChain.validate(), 0);
        ecChain.ca.publicKey(TestChain::key(2).withExplicitCurve());
        EXPECT_EQ(ecChain.validate(), NUVVAL_ERR_SIGNATURE_MISMATCH);
    }
}

TEST(CptSigning, UnfitAlgorithmThrows) {
    std::unique_ptr<NUVCPTKey> ecKey = NUVCPTKey::fromPEM(NUVBuffer(p256Keys().key.privateKeyPem()));
    NUVASNBitString signature(0);
    const Bytes data = bytesOf("data");
    // First a known algorithm for another type of key, then an identifier that belongs to no known
    // algorithm.
    for (const Bytes& algorithm : {rsaKeys().key.signatureAlgorithm("SHA256"),
                                   TestDer::sequence({TestDer::oid("1.2.3.4")})}) {
        EXPECT_THROW(NUVCPTUtility::signData(*ecKey, *decode<NUVASNAlgorithmID>(algorithm), view(data), signature,
                                             kFactory),
                     NUVCPTException);
        // A failed signing must not leave a value behind that a caller could take for a signature.
        // Both rounds share the object.
        EXPECT_FALSE(signature.is_valid());
    }
}

TEST(CptKeys, PemLoadsAndBadInputThrows) {
    TempDir dir;
    const std::string pem = ed25519Keys().key.privateKeyPem();
    std::unique_ptr<NUVCPTKey> fromFile = NUVCPTKey::fromPEMFile(dir.write("key.pem", pem).string());
    // EVP_PKEY_eq returns 0 for different keys and negative values for keys it cannot compare, so
    // the result is held against 1 and not used as a truth value.
    EXPECT_EQ(EVP_PKEY_eq(fromFile->pkey(), ed25519Keys().key.get()), 1);

    EXPECT_THROW(NUVCPTKey::fromPEMFile((dir.path() / "missing.pem").string()), NUVCPTException);
    EXPECT_THROW(NUVCPTKey::fromPEM(NUVBuffer()), NUVCPTException);
    // Half of the text has lost its END line.
    EXPECT_THROW(NUVCPTKey::fromPEM(NUVBuffer(pem.substr(0, pem.size() / 2))), NUVCPTException);
    // Well-formed PEM, but with a public key where a private one is required.
    EXPECT_THROW(NUVCPTKey::fromPEM(NUVBuffer(ed25519Keys().key.publicKeyPem())), NUVCPTException);
    // Failed loads have to clear OpenSSL's error queue too, or the next caller would see their
    // errors as its own.
    EXPECT_EQ(ERR_peek_error(), 0u);
}

TEST(CptBase64, RoundTripsEveryPaddingLength) {
    // Lengths 0 to 5 give each remainder modulo 3 twice. A remainder of 1 ends in two padding
    // characters, 2 in one and 0 in none.
    const std::map<std::string, std::string> known = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}};
    for (const auto& [plain, text] : known) {
        EXPECT_EQ(NUVCPTUtility::encodeData_BASE64(view(bytesOf(plain))).toString(), text);
        EXPECT_EQ(NUVCPTUtility::decodeData_BASE64(view(bytesOf(text))).toString(), plain);
    }
    // Long enough to be coded in several pieces, with no line breaks.
    Bytes all(200000);
    // The factor 7 runs through all 256 byte values in each block of 256, and i / 256 shifts the
    // pattern from block to block, so pieces that were swapped or repeated would show.
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<unsigned char>(i * 7 + i / 256);
    NUVBuffer text = NUVCPTUtility::encodeData_BASE64(view(all));
    // Each started group of three bytes gives four characters: 200000 bytes make 66667 groups and
    // 266668 characters.
    EXPECT_EQ(text.size(), (all.size() + 2) / 3 * 4);
    EXPECT_EQ(std::count(text.bytes().begin(), text.bytes().end(), '\n'), 0);
    EXPECT_EQ(NUVCPTUtility::decodeData_BASE64(text.get()).bytes(), all);
}

TEST(CptBase64, WhiteSpaceIsIgnoredAndBadTextThrows) {
    // White space may stand before, between and after the groups, and also between the last
    // character and the end of the text.
    EXPECT_EQ(NUVCPTUtility::decodeData_BASE64(view(bytesOf(" Zm9v\r\nYmE=\n\t"))).toString(), "fooba");
    // The bad texts cover missing and surplus padding, data after the padding, padding inside a
    // group, padding alone, and characters outside the alphabet. Among those are - and _ from the
    // URL-safe variant and a byte above 127, which is negative where char is signed.
    for (const char* bad : {"Zm9", "Zg=", "Zg===", "Z===", "Zg==Zg==", "Zm=v", "Zm9v*A==", "Zm9v-_==", "====",
                            "Zm9v\x80mE="}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(NUVCPTUtility::decodeData_BASE64(view(bytesOf(bad))), NUVCPTException);
    }
}

TEST(CptBase64, OnePemArmourIsReadAndAnythingAroundItRefused) {
    Bytes der(700);
    for (size_t i = 0; i < der.size(); ++i) der[i] = static_cast<unsigned char>(i * 13);
    const std::string pem = TestDer::pem("X509 CRL", der);
    std::string crlf;
    for (char c : pem) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& text : {pem, crlf, " \n\t" + pem + "\n\n"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(NUVCPTUtility::decodeData_BASE64(view(bytesOf(text))).bytes(), der);
    }
    EXPECT_TRUE(NUVCPTUtility::decodeData_BASE64(view(bytesOf("-----BEGIN X-----\n-----END X-----"))).empty());

    const std::string body = pem.substr(pem.find('\n') + 1, pem.find("-----END") - pem.find('\n') - 1);
    for (const std::string& bad : {
             "CRL follows\n" + pem,                                       // text before the armour
             pem + "trailer\n",                                           // text after it
             pem + pem,                                                    // two armours
             "-----BEGIN X509 CRL-----\n" + body + "-----END CERTIFICATE-----\n",  // another label
             "-----BEGIN X509 CRL-----\n" + body,                         // no END line
             std::string("-----BEGIN X509 CRL-----"),                     // no line at all after BEGIN
             "-----BEGIN X509 CRL\n" + body + "-----END X509 CRL-----\n",  // BEGIN line not closed
             "-----BEGIN X509 CRL-----\nProc-Type: 4,ENCRYPTED\n\n" + body + "-----END X509 CRL-----\n",
             "-----BEGIN X509 CRL-----\n*" + body + "-----END X509 CRL-----\n",
         }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(NUVCPTUtility::decodeData_BASE64(view(bytesOf(bad))), NUVCPTException);
    }
}

TEST(CptRandom, GivesTheBytesAskedFor) {
    NUVBuffer first = NUVCPTUtility::generateRandomData(32, nullptr, kFactory);
    NUVBuffer second = NUVCPTUtility::generateRandomData(32, nullptr, kFactory);
    EXPECT_EQ(first.size(), 32u);
    // Two independent random draws of 32 bytes agree with a chance of 1 in 2^256, so equality
    // would mean a source that repeats itself.
    EXPECT_NE(first, second);
    EXPECT_TRUE(NUVCPTUtility::generateRandomData(0, nullptr, kFactory).empty());
}

std::string hex(const NUVBuffer& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // Unsigned bytes keep the table index between 0 and 15; 0xa9 gives "a9", high half first.
    for (unsigned char b : bytes.bytes()) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

TEST(CptDigests, KnownAnswersAndRestart) {
    // duplicate and the make functions hand over raw pointers that the caller owns, hence the
    // unique_ptr around each. Taking the digests from a duplicate shows that the copy can make
    // them as well.
    std::unique_ptr<NUVCPTAlgorithmFactory> factory(kFactory.duplicate());
    std::unique_ptr<NUVCPTDigest> sha1(factory->makeSHA1Digest());
    std::unique_ptr<NUVCPTDigest> md5(factory->makeMD5Digest());
    ASSERT_TRUE(sha1 && md5);
    const Bytes abc = bytesOf("abc");
    // The second round reuses the finished digest objects, so state left over from the first would
    // change the results.
    for (int round = 0; round < 2; ++round) {
        // Split updates give the digest of the whole; init starts afresh.
        sha1->init();
        sha1->update(view(Bytes(abc.begin(), abc.begin() + 1)));
        sha1->update(view(Bytes(abc.begin() + 1, abc.end())));
        EXPECT_EQ(hex(sha1->finish()), "a9993e364706816aba3e25717850c26c9cd0d89d");
        md5->init();
        md5->update(view(abc));
        EXPECT_EQ(hex(md5->finish()), "900150983cd24fb0d6963f7d28e17f72");
    }
    // finish ended the last round, and without a new init the digest must refuse more data instead
    // of hashing on from a spent state.
    EXPECT_THROW(md5->update(view(abc)), NUVCPTException);
}

TEST(CptDigests, FactoryWithoutDigestsGivesNone) {
    const NUVCPTAlgorithmFactory without(false);
    // The setting has to survive duplication: a copy of a factory without digests also returns
    // null for both.
    std::unique_ptr<NUVCPTAlgorithmFactory> copy(without.duplicate());
    EXPECT_EQ(std::unique_ptr<NUVCPTDigest>(copy->makeSHA1Digest()), nullptr);
    EXPECT_EQ(std::unique_ptr<NUVCPTDigest>(copy->makeMD5Digest()), nullptr);
}

// The key identifier of a certificate's own key (SubjectKeyIdentifier) or of
// its issuer's (the keyIdentifier of AuthorityKeyIdentifier); empty when
// the certificate has none.
Bytes keyIdentifier(const NUVASNx509Certificate& certificate, bool authority) {
    const NUVASNx509Extensions* extensions = certificate.extensions();
    const unsigned char* bytes = nullptr;
    unsigned int length = 0;
    // The null test sits in the loop condition, so a certificate without extensions skips the loop
    // and ends at the empty result.
    for (unsigned int i = 0; extensions != nullptr && i < extensions->size(); ++i) {
        const NUVASNx509Extension& extension = *extensions->at(i);
        NUVASNXAuthorityKeyID aki(0);
        NUVASNOctetString ski(0);
        // The OID is compared first, so the value is decoded only as the type it should have. An
        // AuthorityKeyIdentifier that lacks the optional keyIdentifier does not return here, and
        // the search goes on.
        if (authority && nuvasn_oid_is(extension.extnID, NUVASNOID::VALUE_AuthorityKeyIdentifier) &&
            extension.decode_value_into(aki) == 0 && aki.keyIdentifier.is_present() &&
            aki.keyIdentifier.get_value(bytes, length) == 0)
            return Bytes(bytes, bytes + length);
        if (!authority && nuvasn_oid_is(extension.extnID, NUVASNOID::VALUE_SubjectKeyIdentifier) &&
            extension.decode_value_into(ski) == 0 && ski.get_value(bytes, length) == 0)
            return Bytes(bytes, bytes + length);
    }
    // Also reached when the extension is there but does not decode, in which case the caller falls
    // back to comparing names.
    return {};
}

// Every PKITS certificate against its issuers: the certificates whose key
// its AuthorityKeyIdentifier names or, without one, those whose subject is
// its issuer. The name-chaining cases name their issuer wrongly on purpose,
// so the key identifier is the surer guide. A certificate verifies under
// one of them unless its signature is known to be bad.
class PkitsSignatures : public testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a checkout without the data
        // reports a skip and not a failure.
        if (!fs::is_directory(kPkits / "certs")) GTEST_SKIP() << "PKITS data not found under " << kPkits;
    }
    const fs::path kPkits = PkitsData::dir();
};

TEST_F(PkitsSignatures, EveryCertificateVerifiesUnderItsIssuerUnlessBadlySigned) {
    const std::set<std::string> expectedFailures = {
        "BadSignedCACert",             // Invalid CA Signature Test2
        "InvalidEESignatureTest3EE",   // Invalid EE Signature Test3
        "InvalidDSASignatureTest6EE",  // Invalid DSA Signature Test6
        // Its issuer's DSA key leaves the domain parameters to the key
        // above it, and a key without parameters does not verify.
        "ValidDSAParameterInheritanceTest5EE",
    };
    // This map owns the certificates. byKeyId, issuers and the loops below hold plain pointers
    // into it, so nothing may be removed while they are in use.
    std::map<std::string, std::unique_ptr<NUVASNx509Certificate>> certificates;
    for (const auto& entry : fs::directory_iterator(kPkits / "certs")) {
        if (entry.path().extension() != ".crt") continue;
        const Bytes der = PkitsData::read(entry.path());
        certificates[entry.path().stem().string()] = decode<NUVASNx509Certificate>(der);
    }
    // Stops early if the directory exists but holds only part of the data.
    ASSERT_GT(certificates.size(), 100u);
    // A multimap, because several certificates can carry the same key identifier. Those without
    // one are filed under the empty key, which is never looked up, since an empty authority
    // identifier takes the branch by name.
    std::multimap<Bytes, const NUVASNx509Certificate*> byKeyId;
    for (const auto& [name, certificate] : certificates)
        byKeyId.emplace(keyIdentifier(*certificate, false), certificate.get());

    std::vector<std::string> failed;
    for (const auto& [name, certificate] : certificates) {
        std::vector<const NUVASNx509Certificate*> issuers;
        const Bytes authorityKeyId = keyIdentifier(*certificate, true);
        if (!authorityKeyId.empty()) {
            auto [first, last] = byKeyId.equal_range(authorityKeyId);
            for (auto it = first; it != last; ++it) issuers.push_back(it->second);
        } else {
            // Compares with all certificates, the one under test included, so a root without an
            // AuthorityKeyIdentifier finds itself as its issuer.
            for (const auto& [issuerName, issuer] : certificates)
                if (NUVASNx500Name::compare(certificate->issuer(), issuer->subject()) == 0)
                    issuers.push_back(issuer.get());
        }
        // One matching issuer is enough. With no candidates at all none_of is true, so a
        // certificate whose issuer cannot be found counts as failed as well.
        if (std::none_of(issuers.begin(), issuers.end(), [&](const NUVASNx509Certificate* issuer) {
                return NUVCPTUtility::isSignedBy(*certificate, *issuer, kFactory);
            }))
            failed.push_back(name);
    }
    // Both sides are in ascending order of name, one from the map and one from the set, so they
    // can be compared directly. The match is exact: an expected failure that suddenly verifies
    // breaks the test just as a new failure does.
    EXPECT_EQ(failed, std::vector<std::string>(expectedFailures.begin(), expectedFailures.end()));
}

}  // namespace
