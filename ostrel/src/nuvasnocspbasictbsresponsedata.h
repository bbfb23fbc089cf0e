// ResponseData ::= SEQUENCE {
//     version            [0] EXPLICIT Version DEFAULT v1,
//     responderID        ResponderID,
//     producedAt         GeneralizedTime,
//     responses          SEQUENCE OF SingleResponse,
//     responseExtensions [1] EXPLICIT Extensions OPTIONAL }
// The signed part of a basic OCSP response.
#ifndef NUVASNOCSPBASICTBSRESPONSEDATA_H
#define NUVASNOCSPBASICTBSRESPONSEDATA_H

#include "nuvasnocspresponderid.h"
#include "nuvasnocspsingleresponselist.h"
#include "nuvasnocspversion.h"
#include "x509/nuvasnx509extensions.h"

class NUVASNOcspBasicTBSResponseData : public NUVASNSequence {
public:
    explicit NUVASNOcspBasicTBSResponseData(NUVASNSecurityType security);
    ~NUVASNOcspBasicTBSResponseData() override;

    NUVASNOcspVersion version;
    NUVASNOcspResponderID responderID;
    NUVASNGeneralizedTime producedAt;
    NUVASNOcspSingleResponseList responses;
    NUVASNExplicit<NUVASNx509Extensions, NUVASN_CLASS_CONTEXT, 1> responseExtensions;
};

#endif
