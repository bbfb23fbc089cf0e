// SingleResponse ::= SEQUENCE {
//     certID           CertID,
//     certStatus       CertStatus,
//     thisUpdate       GeneralizedTime,
//     nextUpdate       [0] EXPLICIT GeneralizedTime OPTIONAL,
//     singleExtensions [1] EXPLICIT Extensions OPTIONAL }
#ifndef NUVASNOCSPSINGLERESPONSE_H
#define NUVASNOCSPSINGLERESPONSE_H

#include "nuvasnocspcertstatusdetail.h"
#include "nuvasnocsprequestcertid.h"
#include "x509/nuvasnx509extensions.h"

class NUVASNOcspSingleResponse : public NUVASNSequence {
public:
    explicit NUVASNOcspSingleResponse(NUVASNSecurityType security);
    ~NUVASNOcspSingleResponse() override;

    NUVASNOcspRequestCertID certID;
    NUVASNOcspCertStatusDetail certStatus;
    NUVASNGeneralizedTime thisUpdate;
    NUVASNExplicit<NUVASNGeneralizedTime, NUVASN_CLASS_CONTEXT, 0> nextUpdate;
    NUVASNExplicit<NUVASNx509Extensions, NUVASN_CLASS_CONTEXT, 1> singleExtensions;
};

#endif
