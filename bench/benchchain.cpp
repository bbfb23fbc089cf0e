#include "benchchain.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>

#include <openssl/objects.h>
#include <openssl/x509.h>

#include "nuvasnutility.h"
#include "nuvnativevalidator.h"
#include "nuvpkixvalidator.h"
#include "support/certbuilder.h"
#include "support/crlbuilder.h"
#include "sys/nuvsysclock.h"
#include "x509/nuvasncertificatelistex.h"
#include "x509/nuvasnx509certificate.h"

namespace {

// Frees the certificates along with the stack, since the stack owns what is pushed onto it; a
// plain function is needed as the deleter's pointer.
void freeCertificates(STACK_OF(X509) * certificates) { sk_X509_pop_free(certificates, X509_free); }

X509* decodeX509(const TestDer::Bytes& der) {
    const unsigned char* cursor = der.data();
    X509* certificate = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
    TestDer::check(certificate != nullptr, "OpenSSL certificate decode");
    return certificate;
}

NUVASNCBuffer viewOf(const TestDer::Bytes& der) { return NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())); }

NUVASNx509Certificate* decodeOurs(const TestDer::Bytes& der) {
    auto certificate = std::make_unique<NUVASNx509Certificate>(0);
    NUVASNUtility::setDEREncoding(viewOf(der), *certificate);
    return certificate.release();
}

TestDer::Bytes bytesOf(const NUVASNCBuffer& view) { return TestDer::Bytes(view.data, view.data + view.length); }

const EVP_MD* digestOf(int signatureNid) {
    int digestNid = NID_undef;
    TestDer::check(OBJ_find_sigid_algs(signatureNid, &digestNid, nullptr) == 1, "signature algorithm");
    return EVP_get_digestbynid(digestNid);
}

// Entries for `count` certificates other than the chain's: 16-byte serials
// as large CAs draw them, revoked a month before the validation time, every
// other one with a reason code.
void listOthers(CrlBuilder& builder, size_t count) {
    std::mt19937_64 random(count);
    for (size_t i = 0; i < count; ++i) {
        TestDer::Bytes serial(16);
        for (unsigned char& byte : serial) byte = static_cast<unsigned char>(random());
        serial[0] = static_cast<unsigned char>(0x40 | (serial[0] & 0x3F));
        const time_t when = BenchChain::kValidationTime - 30 * 86400;
        if (i % 2 == 0)
            builder.revoke(serial, when, 1);
        else
            builder.revoke(serial, when);
    }
}

struct Maker {
    std::string name;
    // The chain, or null with the reason it is missing.
    std::unique_ptr<BenchChain> (*make)(std::string& why);
};

const std::vector<Maker>& makers() {
    static const std::vector<Maker> all{
        {"pkits-4.1.1", [](std::string& why) { return BenchChain::pkits411(why); }},
        {"ecdsa-p256-4", [](std::string&) { return BenchChain::ecdsaP256(4); }},
        {"pkits-4.1.1+crls", [](std::string& why) { return BenchChain::pkits411(why, true); }},
        {"ecdsa-p256-3", [](std::string&) { return BenchChain::ecdsaP256(3); }},
        {"ecdsa-p256-3+crl-1k", [](std::string&) { return BenchChain::ecdsaP256(3, 1000); }},
        {"ecdsa-p256-3+crl-10k", [](std::string&) { return BenchChain::ecdsaP256(3, 10000); }},
        {"ecdsa-p256-3+crl-100k", [](std::string&) { return BenchChain::ecdsaP256(3, 100000); }},
    };
    return all;
}

}  // namespace

const std::vector<std::string>& BenchChain::names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> names;
        for (const Maker& maker : makers()) names.push_back(maker.name);
        return names;
    }();
    return all;
}

BenchChain* BenchChain::named(const std::string& name, std::string& why) {
    struct Made {
        std::unique_ptr<BenchChain> chain;
        std::string why;
    };
    static std::mutex mutex;
    static std::map<std::string, Made> made;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = made.find(name);
    if (found == made.end()) {
        Made result;
        result.why = "no chain named " + name;
        for (const Maker& maker : makers())
            if (maker.name == name) {
                result.why.clear();
                result.chain = maker.make(result.why);
            }
        found = made.emplace(name, std::move(result)).first;
    }
    why = found->second.why;
    return found->second.chain.get();
}

std::unique_ptr<BenchChain> BenchChain::pkits411(std::string& why, bool withCrls) {
    const std::filesystem::path pkits(NUV_PKITS_DIR);
    const auto read = [&why](const std::filesystem::path& path, std::vector<Bytes>& into) {
        std::ifstream in(path, std::ios::binary);
        if (!in) why = "PKITS files not found in " + path.parent_path().string();
        into.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::vector<Bytes> der;
    for (const char* name : {"TrustAnchorRootCertificate", "GoodCACert", "ValidCertificatePathTest1EE"})
        read(pkits / "certs" / (std::string(name) + ".crt"), der);
    std::vector<Bytes> crls;
    for (const char* name : {"TrustAnchorRootCRL", "GoodCACRL"})
        if (withCrls) read(pkits / "crls" / (std::string(name) + ".crl"), crls);
    if (!why.empty()) return nullptr;
    return std::make_unique<BenchChain>(std::move(der), std::move(crls));
}

std::unique_ptr<BenchChain> BenchChain::ecdsaP256(size_t length, std::optional<size_t> crlEntries) {
    const auto nameOf = [](size_t i) {
        return TestName{{"O", "Bench"}, {"CN", "Certificate " + std::to_string(i + 1)}};
    };
    std::vector<Bytes> der;
    std::vector<TestKey> keys;
    for (size_t i = 0; i < length; ++i) {
        keys.push_back(TestKey::ecP256());
        CertBuilder builder;
        builder.subject(nameOf(i)).publicKey(keys.back()).serial(static_cast<long>(i + 1)).subjectKeyId();
        if (i > 0) builder.issuer(nameOf(i - 1)).authorityKeyId();
        if (i + 1 < length)
            builder.basicConstraints(true).keyUsage(CertBuilder::KeyCertSign | CertBuilder::CrlSign);
        else
            builder.keyUsage(CertBuilder::DigitalSignature)
                .subjectAltName({TestGeneralName::dns("leaf.bench.test")})
                .extendedKeyUsage({"serverAuth"});
        der.push_back(builder.sign(keys[i == 0 ? 0 : i - 1]));
    }
    std::vector<Bytes> crls;
    for (size_t i = 0; crlEntries && i + 1 < length; ++i) {
        CrlBuilder builder;
        builder.issuer(nameOf(i)).authorityKeyId().crlNumber(1);
        if (i + 2 == length) listOthers(builder, *crlEntries);
        crls.push_back(builder.sign(keys[i]));
    }
    return std::make_unique<BenchChain>(std::move(der), std::move(crls));
}

BenchChain::BenchChain(std::vector<Bytes> der, std::vector<Bytes> crls)
    : der_(std::move(der)),
      trustPoints_(std::make_unique<NUVMemoryDataSource>()),
      intermediates_(std::make_unique<NUVMemoryDataSource>()),
      crls_(std::make_unique<NUVMemoryDataSource>()),
      chain_(std::make_unique<NUVASNCertificateContainer>(NUV_OWNING)),
      store_(X509_STORE_new()),
      untrusted_(sk_X509_new_null(), freeCertificates) {
    NUVSysClock::setFixedTime(kValidationTime);
    const Bytes& anchor = der_.front();
    trustPoints_->addCertificate(viewOf(anchor));
    for (size_t i = 1; i + 1 < der_.size(); ++i) intermediates_->addCertificate(viewOf(der_[i]));
    for (const Bytes& crl : crls) crls_->addCRL(viewOf(crl));
    for (NUVVALMethod::X509* method : {&x509_, static_cast<NUVVALMethod::X509*>(&pkix_)}) {
        method->trustPointList().push_back(trustPoints_.get());
        method->certDSList().push_back(intermediates_.get());
        if (!crls.empty()) method->crlDSList().push_back(crls_.get());
    }
    validators_[0] = std::make_unique<NUVNativeValidator>(x509_);
    validators_[1] = std::make_unique<NUVPKIXValidator>(pkix_);
    for (const Bytes& certificate : der_) chain_->push_back(decodeOurs(certificate));

    for (const Bytes& certificate : der_) decoded_.emplace_back(decodeX509(certificate));
    TestDer::check(store_ && untrusted_ && X509_STORE_add_cert(store_.get(), decoded_.front().get()) == 1,
                   "X509_STORE");
    for (size_t i = 1; i + 1 < der_.size(); ++i)
        TestDer::check(sk_X509_push(untrusted_.get(), decodeX509(der_[i])) > 0, "untrusted certificates");
    leaf_.reset(decodeX509(der_.back()));

    for (size_t i = 1; i < der_.size(); ++i) {
        const NUVASNx509Certificate& certificate = *chain_->at(static_cast<unsigned int>(i));
        const unsigned char* bits = nullptr;
        unsigned int bitCount = 0;
        TestDer::check(certificate.fields().signature.get_value(bits, bitCount) == 0, "signature");
        signed_.push_back({bytesOf(certificate.tbs_encoding()), Bytes(bits, bits + bitCount / 8),
                           digestOf(X509_get_signature_nid(decoded_[i].get())),
                           X509_get0_pubkey(decoded_[i - 1].get())});
    }
    addCrls(crls);
}

void BenchChain::addCrls(const std::vector<Bytes>& crls) {
    for (const Bytes& der : crls) {
        const unsigned char* cursor = der.data();
        OsslPtr<X509_CRL, X509_CRL_free> crl(d2i_X509_CRL(nullptr, &cursor, static_cast<long>(der.size())));
        TestDer::check(crl != nullptr && X509_STORE_add_crl(store_.get(), crl.get()) == 1, "OpenSSL CRL");
        NUVASNCertificateListEx ours(0);
        NUVASNUtility::setDEREncoding(viewOf(der), ours);
        const unsigned char* bits = nullptr;
        unsigned int bitCount = 0;
        TestDer::check(ours.signature.get_value(bits, bitCount) == 0, "CRL signature");
        signed_.push_back({bytesOf(ours.signed_encoding()), Bytes(bits, bits + bitCount / 8),
                           digestOf(X509_CRL_get_signature_nid(crl.get())),
                           keyOfSubject(X509_CRL_get_issuer(crl.get()))});
    }
    if (!crls.empty())
        TestDer::check(X509_STORE_set_flags(store_.get(), X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL) == 1,
                       "CRL checking");
}

EVP_PKEY* BenchChain::keyOfSubject(const X509_NAME* subject) const {
    for (const auto& certificate : decoded_)
        if (X509_NAME_cmp(X509_get_subject_name(certificate.get()), subject) == 0)
            return X509_get0_pubkey(certificate.get());
    TestDer::check(false, "a CRL of a certificate of the chain");
    return nullptr;
}

// Defined here because the header only forward-declares NUVNativeValidator, and deleting the
// validators needs the complete type.
BenchChain::~BenchChain() = default;

int BenchChain::validate(Validator kind) { return validate(*validators_[kind == Validator::PKIX ? 1 : 0]); }

int BenchChain::buildPath(Validator kind) { return buildPath(*validators_[kind == Validator::PKIX ? 1 : 0]); }

std::unique_ptr<NUVNativeValidator> BenchChain::makeValidator(Validator kind) const {
    if (kind == Validator::PKIX) return std::make_unique<NUVPKIXValidator>(pkix_);
    return std::make_unique<NUVNativeValidator>(x509_);
}

int BenchChain::validate(NUVNativeValidator& validator) const { return validator.validateCertificateChain(*chain_); }

int BenchChain::buildPath(NUVNativeValidator& validator) const {
    const NUVASNx509Certificate& leaf = *chain_->at(static_cast<unsigned int>(der_.size() - 1));
    return validator.validateCertificate(leaf, nullptr);
}

int BenchChain::verifyWithOpenssl(bool decodeLeaf) const {
    // Declared before the context so that it is destroyed after it; the context only borrows the
    // leaf.
    OsslPtr<X509, X509_free> decoded(decodeLeaf ? decodeX509(der_.back()) : nullptr);
    X509* leaf = decodeLeaf ? decoded.get() : leaf_.get();
    OsslPtr<X509_STORE_CTX, X509_STORE_CTX_free> context(X509_STORE_CTX_new());
    if (!context || X509_STORE_CTX_init(context.get(), store_.get(), leaf, untrusted_.get()) != 1) return -1;
    // Must follow X509_STORE_CTX_init, which sets up the context's parameters anew.
    X509_VERIFY_PARAM_set_time(X509_STORE_CTX_get0_param(context.get()), kValidationTime);
    if (X509_verify_cert(context.get()) == 1) return 0;
    return X509_STORE_CTX_get_error(context.get());
}

int BenchChain::verifySignaturesPerCall() const {
    OsslPtr<EVP_MD_CTX, EVP_MD_CTX_free> context(EVP_MD_CTX_new());
    for (size_t i = 0; i < signed_.size(); ++i) {
        const Signed& item = signed_[i];
        if (!context || EVP_DigestVerifyInit(context.get(), nullptr, item.digest, nullptr, item.issuerKey) != 1 ||
            EVP_DigestVerify(context.get(), item.signature.data(), item.signature.size(), item.tbs.data(),
                             item.tbs.size()) != 1)
            return static_cast<int>(i + 1);
        EVP_MD_CTX_reset(context.get());
    }
    return 0;
}

std::unique_ptr<PreparedFloor> BenchChain::prepareFloor() const {
    std::vector<PreparedFloor::Part> parts;
    for (const Signed& item : signed_)
        parts.push_back({&item.tbs, &item.signature, EVP_MD_get0_name(item.digest), item.issuerKey});
    return std::make_unique<PreparedFloor>(parts);
}
