// Signature ::= SEQUENCE {
//     signatureAlgorithm AlgorithmIdentifier,
//     signature          BIT STRING,
//     certs              [0] EXPLICIT SEQUENCE OF Certificate OPTIONAL }
// The signature of an OCSP request, over the DER of its TBSRequest.
#ifndef NUVASNOCSPSIGNATURE_H
#define NUVASNOCSPSIGNATURE_H

#include "nuvasnocspcertlist.h"
#include "x509/nuvasnalgorithmid.h"

class NUVASNOcspSignature : public NUVASNSequence {
public:
    explicit NUVASNOcspSignature(NUVASNSecurityType security);
    ~NUVASNOcspSignature() override;

    NUVASNAlgorithmID signatureAlgorithm;
    NUVASNBitString signature;
    NUVASNExplicit<NUVASNOcspCertList, NUVASN_CLASS_CONTEXT, 0> certs;
};

#endif
