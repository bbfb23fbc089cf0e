#include "nuvasnocsprequestcertid.h"

#include <memory>

#include "crypto/nuvcptalgorithmfactory.h"
#include "nuvasnrequire.h"
#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvtracescope.h"
#include "nuvvalerrors.h"
#include "x509/nuvasnoid.h"
#include "x509/nuvasnx509certificate.h"

namespace {

// A digest object of the CertID's hash algorithm, SHA-1 or MD5.
std::unique_ptr<NUVCPTDigest> makeDigest(const NUVASNObjectID& algorithm, const NUVCPTAlgorithmFactory& factory) {
    NUVCPTDigest* digest = nullptr;
    if (nuvasn_oid_is(algorithm, NUVASNOID::VALUE_SHA1DigestAlgorithm))
        digest = factory.makeSHA1Digest();
    else if (nuvasn_oid_is(algorithm, NUVASNOID::VALUE_MD5DigestAlgorithm))
        digest = factory.makeMD5Digest();
    else
        NUV_THROW(NUVASNException, NUVASN_ERR_NOT_ALLOWED, "CertID hash algorithm is neither SHA-1 nor MD5");
    if (digest == nullptr)
        NUV_THROW(NUVCPTException, NUVVAL_ERR_DIGEST_UNAVAILABLE, "No digest for the CertID hash algorithm");
    return std::unique_ptr<NUVCPTDigest>(digest);
}

// `into` := the digest of `data`.
void setDigest(NUVCPTDigest& digest, const NUVASNCBuffer& data, NUVASNOctetString& into) {
    digest.init();
    digest.update(data);
    const NUVBuffer value = digest.finish();
    requireASN(into.set_value(value.data(), static_cast<unsigned int>(value.size())));
}

// The subjectPublicKey bits of a certificate, without the unused-bits
// octet, as whole bytes.
NUVASNCBuffer publicKeyBytes(const NUVASNx509Certificate& certificate) {
    const unsigned char* bytes = nullptr;
    unsigned int bits = 0;
    requireASN(certificate.fields().tbsCertificate.subjectPublicKeyInfo.subjectPublicKey.get_value(bytes, bits));
    return NUVASNCBuffer(bytes, (bits + 7) / 8);
}

}  // namespace

NUVASNOcspRequestCertID::NUVASNOcspRequestCertID(NUVASNSecurityType security)
    : NUVASNSequence(security), hashAlgorithm(0), issuerNameHash(0), issuerKeyHash(0), serialNumber(0) {
    register_child(&hashAlgorithm);
    register_child(&issuerNameHash);
    register_child(&issuerKeyHash);
    register_child(&serialNumber);
}

NUVASNOcspRequestCertID::~NUVASNOcspRequestCertID() = default;

void NUVASNOcspRequestCertID::generateCertID(const NUVASNx509Certificate& subject,
                                             const NUVASNx509Certificate& issuer,
                                             const NUVASNAlgorithmID& algorithm,
                                             const NUVCPTAlgorithmFactory& factory) {
    NUV_TRACE_SCOPE("NUVASNOcspRequestCertID::generateCertID");
    NUVASNUtility::setDEREncoding(NUVASNUtility::getDEREncoding(algorithm), hashAlgorithm);
    NUVASNUtility::setDEREncoding(NUVASNUtility::getDEREncoding(subject.serial()), serialNumber);
    const std::unique_ptr<NUVCPTDigest> digest = makeDigest(hashAlgorithm.algorithm, factory);
    // The name as the subject certificate names its issuer, which need not
    // be encoded as the issuer certificate's subject is.
    NUVASNBuffer issuerName;
    requireASN(subject.issuer().write(issuerName));
    setDigest(*digest, issuerName, issuerNameHash);
    setDigest(*digest, publicKeyBytes(issuer), issuerKeyHash);
}
