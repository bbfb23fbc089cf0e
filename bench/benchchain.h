// A certificate chain, trust anchor first, prepared once for each way a
// benchmark validates it: our validators over the decoded certificates,
// OpenSSL over its own decoded anchor and intermediates, and the bare
// signature verifications with every key and signed part already at hand.
// A chain given CRLs is validated with the revocation of every certificate
// checked: ours with the CRLs in a CRL store, OpenSSL with them in its
// store and X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL; the floor
// then also verifies the signature of every CRL.
#ifndef BENCHCHAIN_H
#define BENCHCHAIN_H

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509_vfy.h>

#include "nuvvalmethod.h"
#include "preparedfloor.h"
#include "support/osslfree.h"
#include "support/testder.h"
#include "val/nuvmemorydatasource.h"
#include "x509/nuvasncertificatecontainer.h"

class NUVNativeValidator;

class BenchChain {
public:
    using Bytes = TestDer::Bytes;
    enum class Validator { X509, PKIX };

    // The validation time of every chain, 2020-06-01T00:00:00Z: inside
    // PKITS and inside the fixture builder's default validity.
    static constexpr time_t kValidationTime = 1590969600;

    // The names of the chains the benchmarks time, in the order they run.
    static const std::vector<std::string>& names();
    // The chain of that name, made on its first use so that a filtered run
    // makes only the chains it times, and kept for the rest of the run; or
    // null, with the reason, when it cannot be made. Any thread may ask.
    static BenchChain* named(const std::string& name, std::string& why);
    // The chain of PKITS case 4.1.1, with its two CRLs when asked, or
    // nothing (with the reason) when the PKITS files are not there.
    static std::unique_ptr<BenchChain> pkits411(std::string& why, bool withCrls = false);
    // `length` ECDSA P-256 certificates made by the fixture builder. With
    // crlEntries, each CA issues a CRL; that of the end entity's issuer
    // lists this many other certificates.
    static std::unique_ptr<BenchChain> ecdsaP256(size_t length, std::optional<size_t> crlEntries = {});

    BenchChain(std::vector<Bytes> der, std::vector<Bytes> crls = {});
    ~BenchChain();
    BenchChain(const BenchChain&) = delete;
    BenchChain& operator=(const BenchChain&) = delete;

    // Each returns 0 when the chain validates; what a failure returns is
    // the engine's own code.
    int validate(Validator kind);
    // validateCertificate of the end entity: the path is built from the
    // trust-point store and a certificate store holding the intermediates.
    int buildPath(Validator kind);
    // A validator of the kind of the chain's own, for one thread: over the
    // same stores, which all threads share.
    std::unique_ptr<NUVNativeValidator> makeValidator(Validator kind) const;
    int validate(NUVNativeValidator& validator) const;
    int buildPath(NUVNativeValidator& validator) const;
    // X509_verify_cert with the leaf decoded afresh, as a caller handing
    // over received bytes does, or with the leaf decoded once beforehand.
    int verifyWithOpenssl(bool decodeLeaf) const;
    // The bare signature verifications with a verification context set up
    // at each call, as EVP_DigestVerifyInit and EVP_DigestVerify do it.
    int verifySignaturesPerCall() const;
    // The same verifications on contexts prepared once, for one thread.
    std::unique_ptr<PreparedFloor> prepareFloor() const;

private:
    struct Signed {
        Bytes tbs;
        Bytes signature;
        const EVP_MD* digest;
        // The key of the certificate that signed it.
        EVP_PKEY* issuerKey;
    };

    void addCrls(const std::vector<Bytes>& crls);
    // The key of the chain's certificate with this subject.
    EVP_PKEY* keyOfSubject(const X509_NAME* subject) const;

    std::vector<Bytes> der_;
    // Ours: the anchor in a trust-point store, the intermediates in a
    // certificate store, the chain decoded once.
    std::unique_ptr<NUVMemoryDataSource> trustPoints_;
    std::unique_ptr<NUVMemoryDataSource> intermediates_;
    std::unique_ptr<NUVMemoryDataSource> crls_;
    NUVVALMethod::X509 x509_;
    NUVVALMethod::PKIX pkix_;
    std::unique_ptr<NUVNativeValidator> validators_[2];
    std::unique_ptr<NUVASNCertificateContainer> chain_;
    // OpenSSL: the anchor in a store, the intermediates untrusted.
    OsslPtr<X509_STORE, X509_STORE_free> store_;
    std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509)*)> untrusted_;
    OsslPtr<X509, X509_free> leaf_;
    // The floor: the key of each certificate, and every signature but the
    // anchor's.
    std::vector<OsslPtr<X509, X509_free>> decoded_;
    std::vector<Signed> signed_;
};

#endif
