// TBSRequest ::= SEQUENCE {
//     version           [0] EXPLICIT Version DEFAULT v1,
//     requestorName     [1] EXPLICIT GeneralName OPTIONAL,
//     requestList       SEQUENCE OF Request,
//     requestExtensions [2] EXPLICIT Extensions OPTIONAL }
#ifndef NUVASNOCSPTBSREQUEST_H
#define NUVASNOCSPTBSREQUEST_H

#include "nuvasnocsprequestitemlist.h"
#include "nuvasnocspversion.h"
#include "x509/nuvasngeneralname.h"
#include "x509/nuvasnx509extensions.h"

class NUVASNOcspTBSRequest : public NUVASNSequence {
public:
    explicit NUVASNOcspTBSRequest(NUVASNSecurityType security);
    ~NUVASNOcspTBSRequest() override;

    NUVASNOcspVersion version;
    NUVASNExplicit<NUVASNGeneralName, NUVASN_CLASS_CONTEXT, 1> requestorName;
    NUVASNOcspRequestItemList requestList;
    NUVASNExplicit<NUVASNx509Extensions, NUVASN_CLASS_CONTEXT, 2> requestExtensions;
};

#endif
