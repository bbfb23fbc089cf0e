// BasicOCSPResponse ::= SEQUENCE {
//     tbsResponseData    ResponseData,
//     signatureAlgorithm AlgorithmIdentifier,
//     signature          BIT STRING,
//     certs              [0] EXPLICIT SEQUENCE OF Certificate OPTIONAL }
// The response of type id-pkix-ocsp-basic, decoded from the octets of
// ResponseBytes.
#ifndef NUVASNOCSPBASICRESPONSE_H
#define NUVASNOCSPBASICRESPONSE_H

#include "nuvasnocspbasictbsresponsedata.h"
#include "nuvasnocspcertlist.h"
#include "x509/nuvasnalgorithmid.h"

class NUVASNOcspBasicResponse : public NUVASNSequence {
public:
    explicit NUVASNOcspBasicResponse(NUVASNSecurityType security);
    ~NUVASNOcspBasicResponse() override;

    NUVASNOcspBasicTBSResponseData tbsResponseData;
    NUVASNAlgorithmID signatureAlgorithm;
    NUVASNBitString signature;
    NUVASNExplicit<NUVASNOcspCertList, NUVASN_CLASS_CONTEXT, 0> certs;
};

#endif
