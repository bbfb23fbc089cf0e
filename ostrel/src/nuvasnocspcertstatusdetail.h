// CertStatus ::= CHOICE {
//     good    [0] IMPLICIT NULL,
//     revoked [1] IMPLICIT RevokedInfo,
//     unknown [2] IMPLICIT UnknownInfo }   -- UnknownInfo ::= NULL
// The alternatives are registered in that order, which gives the index
// selected() answers.
#ifndef NUVASNOCSPCERTSTATUSDETAIL_H
#define NUVASNOCSPCERTSTATUSDETAIL_H

#include "nuvasnocsprevokedinfo.h"

class NUVASNOcspCertStatusDetail : public NUVASNChoice {
public:
    enum Status { GOOD = 0, REVOKED = 1, UNKNOWN = 2 };

    explicit NUVASNOcspCertStatusDetail(NUVASNSecurityType security);
    ~NUVASNOcspCertStatusDetail() override;

    NUVASNImplicit<NUVASNNull, NUVASN_CLASS_CONTEXT, 0> good;
    NUVASNImplicit<NUVASNOcspRevokedInfo, NUVASN_CLASS_CONTEXT, 1> revoked;
    NUVASNImplicit<NUVASNNull, NUVASN_CLASS_CONTEXT, 2> unknown;
};

#endif
