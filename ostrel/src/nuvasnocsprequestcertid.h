// CertID ::= SEQUENCE {
//     hashAlgorithm  AlgorithmIdentifier,
//     issuerNameHash OCTET STRING,
//     issuerKeyHash  OCTET STRING,
//     serialNumber   CertificateSerialNumber }
// The certificate an OCSP request asks about, and the one a single
// response answers for.
#ifndef NUVASNOCSPREQUESTCERTID_H
#define NUVASNOCSPREQUESTCERTID_H

#include "asnbase.h"
#include "x509/nuvasnalgorithmid.h"

class NUVASNx509Certificate;
class NUVCPTAlgorithmFactory;

class NUVASNOcspRequestCertID : public NUVASNSequence {
public:
    explicit NUVASNOcspRequestCertID(NUVASNSecurityType security);
    ~NUVASNOcspRequestCertID() override;

    // Fills this CertID for `subject`, issued by `issuer`, with the hashes
    // of `algorithm` (SHA-1 or MD5; its parameters are copied, not read).
    // Throws NUVCPTException 572006 when the factory has no such digest,
    // NUVASNException NUVASN_ERR_NOT_ALLOWED for another algorithm (after
    // the algorithm and the serial number are copied, before any hashing),
    // and NUVASNException with the model's code when a value does not code.
    void generateCertID(const NUVASNx509Certificate& subject, const NUVASNx509Certificate& issuer,
                        const NUVASNAlgorithmID& algorithm, const NUVCPTAlgorithmFactory& factory);

    NUVASNAlgorithmID hashAlgorithm;
    NUVASNOctetString issuerNameHash;
    NUVASNOctetString issuerKeyHash;
    NUVASNInteger serialNumber;
};

#endif
