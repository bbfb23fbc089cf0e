// The revocation step of the fixed end entity with the fuzzer's bytes as a
// CRL of its issuer, the fixed intermediate: the only CRL of the one CRL
// store, found by the issuer's name, the end entity's distribution point
// name and its LDAP URL. Run under the X.509 and the PKIX validator, once
// as given and once with the signed part signed anew by the intermediate's
// key, so that the checks after the signature see every input.
#include <memory>

#include "fuzzchain.h"
#include "fuzzcodec.h"
#include "nuvasnutility.h"
#include "nuvchainstate.h"
#include "nuvnativevalidator.h"
#include "nuvpkixvalidator.h"
#include "nuvvalcert.h"
#include "x509/nuvasncertificatelistex.h"
#include "x509/nuvasnx509certificate.h"

namespace {

const char kLdapUrl[] = "ldap://ldap.example.test/cn=Good%20CA?certificateRevocationList";

// The fixed intermediate, and the fixed end entity with distribution points.
class RevocationChain {
public:
    static RevocationChain& instance() {
        static RevocationChain chain;
        return chain;
    }

    void check(const TestDer::Bytes& crl) {
        NUVMemoryDataSource store;
        const NUVASNCBuffer bytes(crl.data(), static_cast<uint32_t>(crl.size()));
        FuzzCodec::tolerate([&] { store.addCRL(bytes, {kLdapUrl}); });
        NUVDataSourceList sources;
        sources.push_back(&store);
        for (const auto& validator : validators_) {
            const std::unique_ptr<NUVValCert> issuer(validator->makeCert(copy(issuer_)));
            const std::unique_ptr<NUVValCert> subject(validator->makeCert(copy(subject_)));
            NUVChainState state(3);
            state.position = 3;
            FuzzCodec::tolerate(
                [&] { subject->validateNotRevoked(*issuer, state, sources, &validator->getAlgorithmFactory()); });
            // The record grows with every certificate it names: start afresh.
            NUVVALMethod::OBJECT& method = *validator->getMethod();
            method.revocationUndetermined = 0;
            method.revocationUndeterminedInfo = NUVString();
        }
    }

private:
    RevocationChain() {
        FuzzChain::instance();
        decode(FuzzChain::sign(FuzzChain::builder(FuzzChain::Intermediate), FuzzChain::Intermediate), issuer_);
        CertBuilder leaf = FuzzChain::builder(FuzzChain::Leaf);
        leaf.crlDistributionPoints({{{TestGeneralName::dirName(FuzzChain::name(FuzzChain::Intermediate)),
                                      TestGeneralName::uri(kLdapUrl)}}});
        decode(FuzzChain::sign(leaf, FuzzChain::Leaf), subject_);
        validators_[0] = std::make_unique<NUVNativeValidator>(x509_);
        validators_[1] = std::make_unique<NUVPKIXValidator>(pkix_);
    }

    static void decode(const TestDer::Bytes& der, NUVASNx509Certificate& into) {
        FuzzCodec::require(FuzzCodec::decode(der.data(), der.size(), into), "the fixed chain decodes");
    }
    static NUVASNx509Certificate* copy(const NUVASNx509Certificate& certificate) {
        auto copied = std::make_unique<NUVASNx509Certificate>(0);
        NUVASNUtility::setDEREncoding(NUVASNUtility::getDEREncoding(certificate), *copied);
        return copied.release();
    }

    NUVASNx509Certificate issuer_{0};
    NUVASNx509Certificate subject_{0};
    NUVVALMethod::X509 x509_;
    NUVVALMethod::PKIX pkix_;
    std::unique_ptr<NUVNativeValidator> validators_[2];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NUVASNCertificateListEx crl(0);
    if (!FuzzCodec::decode(data, size, crl)) return 0;
    RevocationChain& chain = RevocationChain::instance();
    chain.check(TestDer::Bytes(data, data + size));

    const NUVASNCBuffer signedPart = crl.signed_encoding();
    const TestDer::Bytes tbs(signedPart.data, signedPart.data + signedPart.length);
    const TestKey& signer = FuzzChain::key(FuzzChain::Intermediate);
    chain.check(TestDer::sequence(
        {tbs, signer.signatureAlgorithm("SHA256"), TestDer::bitString(signer.sign(tbs, "SHA256"), 0)}));
    return 0;
}
