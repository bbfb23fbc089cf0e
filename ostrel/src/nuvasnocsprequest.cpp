#include "nuvasnocsprequest.h"

#include "crypto/nuvcptutility.h"
#include "nuvasnrequire.h"
#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvtracescope.h"
#include "x509/nuvasnoid.h"
#include "x509/nuvasnx509certificate.h"

namespace {

// The element a list has just created; a list that refuses one fails the
// generation.
template <class T>
T& added(T* element) {
    if (element == nullptr) NUV_THROW(NUVASNException, NUVASN_ERR_NOT_ALLOWED, "");
    return *element;
}

// Appends the nonce extension, whose value is the nonce in its own OCTET
// STRING. It is not critical, so that a responder that does not know it
// still answers. Should the nonce not encode, the value is left empty.
void addNonceExtension(NUVASNx509Extensions& extensions, const NUVASNOctetString& nonce) {
    const NUVASNCBuffer encoding = nonce.get_encoding();
    NUVASNx509Extension& extension = added(extensions.add_child());
    requireASN(extension.extnID.set_value(NUVASNOID::VALUE_PKIX_AD_OCSP_nonce,
                                          NUVASN_OID_COUNT(NUVASNOID::VALUE_PKIX_AD_OCSP_nonce)));
    requireASN(extension.critical.set_value(false));
    requireASN(extension.extnValue.set_value(encoding.data, encoding.length));
}

}  // namespace

NUVASNOcspRequest::NUVASNOcspRequest(NUVASNSecurityType security)
    : NUVASNSequence(security), nonce(0), tbsRequest(0), optionalSignature(0) {
    optionalSignature.set_optional(true);
    register_child(&tbsRequest);
    register_child(&optionalSignature);
}

NUVASNOcspRequest::~NUVASNOcspRequest() = default;

void NUVASNOcspRequest::generateSingleUnsignedRequest(const NUVASNx509Certificate& subject,
                                                      const NUVASNx509Certificate& issuer,
                                                      const NUVASNAlgorithmID& hashAlgorithm,
                                                      const NUVCPTAlgorithmFactory& factory) {
    NUV_TRACE_SCOPE("NUVASNOcspRequest::generateSingleUnsignedRequest");
    requireASN(tbsRequest.version.set_value(0));
    added(tbsRequest.requestList.add_child()).reqCert.generateCertID(subject, issuer, hashAlgorithm, factory);
    const NUVBuffer random = NUVCPTUtility::generateRandomData(kNonceLength, nullptr, factory);
    requireASN(nonce.set_value(random.data(), static_cast<unsigned int>(random.size())));
    if (sendNonce) addNonceExtension(tbsRequest.requestExtensions.inner, nonce);
}

void NUVASNOcspRequest::generateSingleSignedRequest(const NUVASNx509Certificate& subject,
                                                    const NUVASNx509Certificate& issuer, const NUVCPTKey& key,
                                                    const NUVASNAlgorithmID& signatureAlgorithm,
                                                    const NUVASNx509Certificate& signer,
                                                    const NUVASNAlgorithmID& hashAlgorithm,
                                                    const NUVCPTAlgorithmFactory& factory) {
    NUV_TRACE_SCOPE("NUVASNOcspRequest::generateSingleSignedRequest");
    generateSingleUnsignedRequest(subject, issuer, hashAlgorithm, factory);
    // requestorName is a GeneralName: the signer's subject goes in as its
    // directoryName form.
    NUVASNGeneralName& requestor = tbsRequest.requestorName.inner;
    requireASN(requestor.select(NUVASNGeneralName::DIRECTORY_NAME));
    NUVASNUtility::setDEREncoding(NUVASNUtility::getDEREncoding(signer.subject()), requestor.directoryName.inner);
    NUVASNBuffer signedData;
    requireASN(tbsRequest.write(signedData));
    NUVASNOcspSignature& signature = optionalSignature.inner;
    NUVCPTUtility::signData(key, signatureAlgorithm, signedData, signature.signature, factory);
    NUVASNUtility::setDEREncoding(NUVASNUtility::getDEREncoding(signatureAlgorithm), signature.signatureAlgorithm);
}
