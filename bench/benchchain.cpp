#include "benchchain.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>

#include <openssl/objects.h>
#include <openssl/x509.h>

#include "nuvasnutility.h"
#include "nuvnativevalidator.h"
#include "nuvpkixvalidator.h"
#include "support/certbuilder.h"
#include "sys/nuvsysclock.h"
#include "x509/nuvasnx509certificate.h"

namespace {

void freeCertificates(STACK_OF(X509) * certificates) { sk_X509_pop_free(certificates, X509_free); }

X509* decodeX509(const TestDer::Bytes& der) {
    const unsigned char* cursor = der.data();
    X509* certificate = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
    TestDer::check(certificate != nullptr, "OpenSSL certificate decode");
    return certificate;
}

NUVASNx509Certificate* decodeOurs(const TestDer::Bytes& der) {
    auto certificate = std::make_unique<NUVASNx509Certificate>(0);
    NUVASNUtility::setDEREncoding(NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())), *certificate);
    return certificate.release();
}

TestDer::Bytes bytesOf(const NUVASNCBuffer& view) { return TestDer::Bytes(view.data, view.data + view.length); }

}  // namespace

const std::vector<std::string>& BenchChain::names() {
    static const std::vector<std::string> chains{"pkits-4.1.1", "ecdsa-p256-4"};
    return chains;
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
        if (name == "pkits-4.1.1")
            result.chain = pkits411(result.why);
        else if (name == "ecdsa-p256-4")
            result.chain = ecdsaP256(4);
        else
            result.why = "no chain named " + name;
        found = made.emplace(name, std::move(result)).first;
    }
    why = found->second.why;
    return found->second.chain.get();
}

std::unique_ptr<BenchChain> BenchChain::pkits411(std::string& why) {
    const std::filesystem::path certs = std::filesystem::path(NUV_PKITS_DIR) / "certs";
    std::vector<Bytes> der;
    for (const char* name : {"TrustAnchorRootCertificate", "GoodCACert", "ValidCertificatePathTest1EE"}) {
        std::ifstream in(certs / (std::string(name) + ".crt"), std::ios::binary);
        if (!in) {
            why = "PKITS certificates not found in " + certs.string();
            return nullptr;
        }
        der.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return std::make_unique<BenchChain>(std::move(der));
}

std::unique_ptr<BenchChain> BenchChain::ecdsaP256(size_t length) {
    std::vector<Bytes> der;
    std::vector<TestKey> keys;
    for (size_t i = 0; i < length; ++i) {
        keys.push_back(TestKey::ecP256());
        const TestName subject{{"O", "Bench"}, {"CN", "Certificate " + std::to_string(i + 1)}};
        CertBuilder builder;
        builder.subject(subject).publicKey(keys.back()).serial(static_cast<long>(i + 1)).subjectKeyId();
        if (i > 0) builder.issuer({{"O", "Bench"}, {"CN", "Certificate " + std::to_string(i)}}).authorityKeyId();
        if (i + 1 < length)
            builder.basicConstraints(true).keyUsage(CertBuilder::KeyCertSign | CertBuilder::CrlSign);
        else
            builder.keyUsage(CertBuilder::DigitalSignature)
                .subjectAltName({TestGeneralName::dns("leaf.bench.test")})
                .extendedKeyUsage({"serverAuth"});
        der.push_back(builder.sign(keys[i == 0 ? 0 : i - 1]));
    }
    return std::make_unique<BenchChain>(std::move(der));
}

BenchChain::BenchChain(std::vector<Bytes> der)
    : der_(std::move(der)),
      trustPoints_(std::make_unique<NUVMemoryDataSource>()),
      intermediates_(std::make_unique<NUVMemoryDataSource>()),
      chain_(std::make_unique<NUVASNCertificateContainer>(NUV_OWNING)),
      store_(X509_STORE_new()),
      untrusted_(sk_X509_new_null(), freeCertificates) {
    NUVSysClock::setFixedTime(kValidationTime);
    const Bytes& anchor = der_.front();
    trustPoints_->addCertificate(NUVASNCBuffer(anchor.data(), static_cast<uint32_t>(anchor.size())));
    for (size_t i = 1; i + 1 < der_.size(); ++i)
        intermediates_->addCertificate(NUVASNCBuffer(der_[i].data(), static_cast<uint32_t>(der_[i].size())));
    for (NUVVALMethod::X509* method : {&x509_, static_cast<NUVVALMethod::X509*>(&pkix_)}) {
        method->trustPointList().push_back(trustPoints_.get());
        method->certDSList().push_back(intermediates_.get());
    }
    validators_[0] = std::make_unique<NUVNativeValidator>(x509_);
    validators_[1] = std::make_unique<NUVPKIXValidator>(pkix_);
    for (const Bytes& certificate : der_) chain_->push_back(decodeOurs(certificate));

    OsslPtr<X509, X509_free> root(decodeX509(anchor));
    TestDer::check(store_ && untrusted_ && X509_STORE_add_cert(store_.get(), root.get()) == 1, "X509_STORE");
    for (size_t i = 1; i + 1 < der_.size(); ++i)
        TestDer::check(sk_X509_push(untrusted_.get(), decodeX509(der_[i])) > 0, "untrusted certificates");
    leaf_.reset(decodeX509(der_.back()));

    for (size_t i = 1; i < der_.size(); ++i) {
        const NUVASNx509Certificate& certificate = *chain_->at(static_cast<unsigned int>(i));
        const NUVASNx509Certificate& issuer = *chain_->at(static_cast<unsigned int>(i - 1));
        const Bytes spki = bytesOf(issuer.tbsCertificate.subjectPublicKeyInfo.get_encoding());
        const unsigned char* cursor = spki.data();
        issuerKeys_.emplace_back(d2i_PUBKEY(nullptr, &cursor, static_cast<long>(spki.size())));
        TestDer::check(issuerKeys_.back() != nullptr, "issuer key");
        const unsigned char* bits = nullptr;
        unsigned int bitCount = 0;
        TestDer::check(certificate.signature.get_value(bits, bitCount) == 0, "signature");
        OsslPtr<X509, X509_free> parsed(decodeX509(der_[i]));
        int digestNid = NID_undef;
        TestDer::check(OBJ_find_sigid_algs(X509_get_signature_nid(parsed.get()), &digestNid, nullptr) == 1,
                       "signature algorithm");
        signed_.push_back({bytesOf(certificate.tbs_encoding()), Bytes(bits, bits + bitCount / 8), digestNid});
    }
}

BenchChain::~BenchChain() = default;

int BenchChain::validate(Validator kind) { return validate(*validators_[kind == Validator::PKIX ? 1 : 0]); }

std::unique_ptr<NUVNativeValidator> BenchChain::makeValidator(Validator kind) const {
    if (kind == Validator::PKIX) return std::make_unique<NUVPKIXValidator>(pkix_);
    return std::make_unique<NUVNativeValidator>(x509_);
}

int BenchChain::validate(NUVNativeValidator& validator) const { return validator.validateCertificateChain(*chain_); }

int BenchChain::buildPath(Validator kind) { return buildPath(*validators_[kind == Validator::PKIX ? 1 : 0]); }

int BenchChain::buildPath(NUVNativeValidator& validator) const {
    const NUVASNx509Certificate& leaf = *chain_->at(static_cast<unsigned int>(der_.size() - 1));
    return validator.validateCertificate(leaf, nullptr);
}

int BenchChain::verifyWithOpenssl(bool decodeLeaf) const {
    OsslPtr<X509, X509_free> decoded(decodeLeaf ? decodeX509(der_.back()) : nullptr);
    X509* leaf = decodeLeaf ? decoded.get() : leaf_.get();
    OsslPtr<X509_STORE_CTX, X509_STORE_CTX_free> context(X509_STORE_CTX_new());
    if (!context || X509_STORE_CTX_init(context.get(), store_.get(), leaf, untrusted_.get()) != 1) return -1;
    X509_VERIFY_PARAM_set_time(X509_STORE_CTX_get0_param(context.get()), kValidationTime);
    if (X509_verify_cert(context.get()) == 1) return 0;
    return X509_STORE_CTX_get_error(context.get());
}

int BenchChain::verifySignaturesPerCall() const {
    OsslPtr<EVP_MD_CTX, EVP_MD_CTX_free> context(EVP_MD_CTX_new());
    for (size_t i = 0; i < signed_.size(); ++i) {
        const Signed& item = signed_[i];
        if (!context ||
            EVP_DigestVerifyInit(context.get(), nullptr, EVP_get_digestbynid(item.digestNid), nullptr,
                                 issuerKeys_[i].get()) != 1 ||
            EVP_DigestVerify(context.get(), item.signature.data(), item.signature.size(), item.tbs.data(),
                             item.tbs.size()) != 1)
            return static_cast<int>(i + 1);
        EVP_MD_CTX_reset(context.get());
    }
    return 0;
}

std::unique_ptr<PreparedFloor> BenchChain::prepareFloor() const {
    std::vector<PreparedFloor::Part> parts;
    for (size_t i = 0; i < signed_.size(); ++i)
        parts.push_back({&signed_[i].tbs, &signed_[i].signature, OBJ_nid2sn(signed_[i].digestNid), issuerKeys_[i].get()});
    return std::make_unique<PreparedFloor>(parts);
}
