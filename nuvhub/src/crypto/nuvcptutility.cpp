#include "crypto/nuvcptutility.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "crypto/nuvcpterrors.h"
#include "crypto/nuvcptkey.h"
#include "nuvcptkeycache.h"
#include "nuvcptosslerrors.h"
#include "nuvcptsignaturescheme.h"
#include "nuvcptverifiercache.h"
#include "nuvexception.h"
#include "x509/nuvasnx509certificate.h"

namespace {

using DigestContextPtr = NUVCPTOsslPtr<EVP_MD_CTX, EVP_MD_CTX_free>;

// Base64 is coded in pieces whose lengths OpenSSL's int arguments can hold:
// whole groups of three bytes, or of four characters.
constexpr size_t kEncodePiece = 3 * 16384;
// 65536 characters give 49152 bytes. Pieces of whole groups can be coded apart and joined, with
// padding in the last one alone.
constexpr size_t kDecodePiece = 4 * 16384;

constexpr std::string_view kArmourBegin = "-----BEGIN ";
constexpr std::string_view kArmourEnd = "-----END ";
constexpr std::string_view kDashes = "-----";

// The range from tab to carriage return also takes in line feed, vertical tab and form feed,
// whatever the locale.
bool isBase64Space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBase64Space(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBase64Space(text.back())) text.remove_suffix(1);
    return text;
}

// The body of a PEM armour that makes up the whole text but for white space
// around it: a BEGIN line, base64 lines, and the END line of the same label.
// Text that does not open with a BEGIN line is returned as it is, to be
// read as bare base64; so text before or after an armour is refused as
// characters that are no base64.
std::string_view unarmoured(std::string_view text) {
    const std::string_view whole = trimmed(text);
    if (!whole.starts_with(kArmourBegin)) return text;
    const size_t firstBreak = whole.find('\n');
    const size_t lastBreak = whole.rfind('\n');
    if (firstBreak == std::string_view::npos)
        NUV_THROW(NUVCPTException, NUVCPT_ERR_BASE64, "PEM armour without an END line");
    const std::string_view begin = trimmed(whole.substr(0, firstBreak));
    if (!begin.ends_with(kDashes) || begin.size() < kArmourBegin.size() + kDashes.size())
        NUV_THROW(NUVCPTException, NUVCPT_ERR_BASE64, "Malformed PEM BEGIN line");
    const std::string label(begin.substr(kArmourBegin.size(), begin.size() - kArmourBegin.size() - kDashes.size()));
    if (whole.substr(lastBreak + 1) != std::string(kArmourEnd) + label + std::string(kDashes))
        NUV_THROW(NUVCPTException, NUVCPT_ERR_BASE64, "PEM armour without the END line of its label");
    return whole.substr(firstBreak + 1, lastBreak - firstBreak);
}

// The bytes of a signature BIT STRING; false when its last octet is not
// whole (no signature scheme makes such a value).
bool signatureBytes(const NUVASNBitString& signature, NUVASNCBuffer& bytes) {
    const unsigned char* data = nullptr;
    unsigned int bits = 0;
    if (signature.get_value(data, bits) != 0 || bits % 8 != 0) return false;
    bytes = NUVASNCBuffer(data, bits / 8);
    return true;
}

// A digest context set up for the scheme and key by `init`, which is
// EVP_DigestSignInit or EVP_DigestVerifyInit; null on failure.
template <typename Init>
DigestContextPtr startContext(Init init, const NUVCPTSignatureScheme& scheme, EVP_PKEY* key) {
    DigestContextPtr context(EVP_MD_CTX_new());
    EVP_PKEY_CTX* keyContext = nullptr;
    // The init call creates the key context, so configure() has to follow it. The digest context
    // owns that key context, which is why it is not freed here.
    if (!context || init(context.get(), &keyContext, scheme.digest(), nullptr, key) != 1 ||
        !scheme.configure(keyContext))
        return nullptr;
    return context;
}

}  // namespace

bool NUVCPTUtility::isSelfSigned(const NUVASNx509Certificate& certificate, const NUVCPTAlgorithmFactory& factory) {
    return NUVASNx500Name::compare(certificate.issuer(), certificate.subject()) == 0 &&
           isSignedBy(certificate, certificate, factory);
}

bool NUVCPTUtility::isSignedBy(const NUVASNx509Certificate& certificate, const NUVASNx509Certificate& issuer,
                               const NUVCPTAlgorithmFactory& factory) {
    return verifyData(issuer.fields().tbsCertificate.subjectPublicKeyInfo, certificate.fields().signatureAlgorithm,
                      certificate.tbs_encoding(), certificate.fields().signature, factory);
}

bool NUVCPTUtility::verifyData(const NUVASNSubjectPublicKeyInfo& key, const NUVASNAlgorithmID& algorithm,
                               const NUVASNCBuffer& data, const NUVASNBitString& signature,
                               const NUVCPTAlgorithmFactory&) {
    NUVCPTOsslErrors guard;
    std::optional<NUVCPTSignatureScheme> scheme = NUVCPTSignatureScheme::fromAlgorithm(algorithm);
    NUVASNCBuffer bytes;
    if (!scheme || !signatureBytes(signature, bytes)) return false;
    if (scheme->family() != NUVCPTSignatureScheme::Family::Ed25519)
        return NUVCPTVerifierCache::forThisThread().verify(key.get_encoding(), *scheme, data, bytes);
    // Ed25519 hashes inside the signature: OpenSSL verifies it in one call
    // over the whole data only.
    NUVCPTKeyPtr publicKey = NUVCPTKeyCache::instance().acquire(key.get_encoding());
    if (!publicKey || !scheme->fits(publicKey.get())) return false;
    DigestContextPtr context = startContext(EVP_DigestVerifyInit, *scheme, publicKey.get());
    return context && EVP_DigestVerify(context.get(), bytes.data, bytes.length, data.data, data.length) == 1;
}

void NUVCPTUtility::signData(const NUVCPTKey& key, const NUVASNAlgorithmID& algorithm, const NUVASNCBuffer& data,
                             NUVASNBitString& signature, const NUVCPTAlgorithmFactory&) {
    NUVCPTOsslErrors guard;
    std::optional<NUVCPTSignatureScheme> scheme = NUVCPTSignatureScheme::fromAlgorithm(algorithm);
    if (!scheme || !scheme->fits(key.pkey()))
        NUV_THROW(NUVCPTException, NUVCPT_ERR_ALGORITHM,
                  "Signature algorithm " + algorithm.algorithm.to_string() + " unknown or unfit for the key");
    DigestContextPtr context = startContext(EVP_DigestSignInit, *scheme, key.pkey());
    // The first call, with no output buffer, asks for the largest possible signature length.
    size_t length = 0;
    if (!context || EVP_DigestSign(context.get(), nullptr, &length, data.data, data.length) != 1)
        NUV_THROW(NUVCPTException, NUVCPT_ERR_SIGN, NUVCPTOsslErrors::describe("Cannot start signature"));
    std::vector<unsigned char> bytes(length);
    if (EVP_DigestSign(context.get(), bytes.data(), &length, data.data, data.length) != 1)
        NUV_THROW(NUVCPTException, NUVCPT_ERR_SIGN, NUVCPTOsslErrors::describe("Cannot sign"));
    // The second call has set length to the bytes written, which for DSA and ECDSA can be below
    // the size reserved: 70 of 72 bytes make 560 bits.
    if (signature.set_value(bytes.data(), static_cast<unsigned int>(length * 8)) != 0)
        NUV_THROW(NUVCPTException, NUVCPT_ERR_SIGN, "Signature does not fit a BIT STRING");
}

NUVBuffer NUVCPTUtility::generateRandomData(size_t n, const void*, const NUVCPTAlgorithmFactory&) {
    NUVCPTOsslErrors guard;
    if (n > INT_MAX) NUV_THROW(NUVCPTException, NUVCPT_ERR_RANDOM, "Too many random bytes asked for");
    std::vector<unsigned char> bytes(n);
    if (n > 0 && RAND_bytes(bytes.data(), static_cast<int>(n)) != 1)
        NUV_THROW(NUVCPTException, NUVCPT_ERR_RANDOM, NUVCPTOsslErrors::describe("No random bytes"));
    return NUVBuffer(std::move(bytes));
}

NUVBuffer NUVCPTUtility::encodeData_BASE64(const NUVASNCBuffer& data) {
    std::vector<unsigned char> text;
    text.reserve((static_cast<size_t>(data.length) + 2) / 3 * 4 + 1);
    // 50000 bytes go as pieces of 49152 and 848, which give 65536 and 1132 characters. Only the
    // last piece can be short, so no padding lands inside the text.
    for (size_t done = 0; done < data.length; done += kEncodePiece) {
        size_t piece = std::min(kEncodePiece, data.length - done);
        size_t at = text.size();
        // EVP_EncodeBlock ends its output with a NUL, which is dropped.
        text.resize(at + (piece + 2) / 3 * 4 + 1);
        int written = EVP_EncodeBlock(text.data() + at, data.data + done, static_cast<int>(piece));
        text.resize(at + static_cast<size_t>(written));
    }
    return NUVBuffer(std::move(text));
}

NUVBuffer NUVCPTUtility::decodeData_BASE64(const NUVASNCBuffer& text) {
    const std::string_view body =
        unarmoured(std::string_view(reinterpret_cast<const char*>(text.data), text.length));
    std::string compact;
    compact.reserve(body.size());
    for (char c : body)
        if (!isBase64Space(static_cast<unsigned char>(c))) compact.push_back(c);
    // Padding is up to two '=' that end the text, which comes in groups of four.
    size_t padding = 0;
    while (padding < compact.size() && compact[compact.size() - 1 - padding] == '=') ++padding;
    if (compact.size() % 4 != 0 || padding > 2 || compact.find('=') < compact.size() - padding)
        NUV_THROW(NUVCPTException, NUVCPT_ERR_BASE64, "Malformed base64 text");
    std::vector<unsigned char> bytes(compact.size() / 4 * 3);
    for (size_t done = 0; done < compact.size(); done += kDecodePiece) {
        size_t piece = std::min(kDecodePiece, compact.size() - done);
        // EVP_DecodeBlock writes three bytes for every group, padding included.
        if (EVP_DecodeBlock(bytes.data() + done / 4 * 3, reinterpret_cast<const unsigned char*>(compact.data()) + done,
                            static_cast<int>(piece)) != static_cast<int>(piece / 4 * 3))
            NUV_THROW(NUVCPTException, NUVCPT_ERR_BASE64, "Malformed base64 text");
    }
    bytes.resize(bytes.size() - padding);
    return NUVBuffer(std::move(bytes));
}
