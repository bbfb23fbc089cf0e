// Request ::= SEQUENCE {
//     reqCert                 CertID,
//     singleRequestExtensions [0] EXPLICIT Extensions OPTIONAL }
#ifndef NUVASNOCSPREQUESTITEM_H
#define NUVASNOCSPREQUESTITEM_H

#include "nuvasnocsprequestcertid.h"
#include "x509/nuvasnx509extensions.h"

class NUVASNOcspRequestItem : public NUVASNSequence {
public:
    explicit NUVASNOcspRequestItem(NUVASNSecurityType security);
    ~NUVASNOcspRequestItem() override;

    NUVASNOcspRequestCertID reqCert;
    NUVASNExplicit<NUVASNx509Extensions, NUVASN_CLASS_CONTEXT, 0> singleRequestExtensions;
};

#endif
