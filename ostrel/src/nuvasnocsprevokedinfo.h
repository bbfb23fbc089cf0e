// RevokedInfo ::= SEQUENCE {
//     revocationTime   GeneralizedTime,
//     revocationReason [0] EXPLICIT CRLReason OPTIONAL }
#ifndef NUVASNOCSPREVOKEDINFO_H
#define NUVASNOCSPREVOKEDINFO_H

#include "asnbase.h"

class NUVASNOcspRevokedInfo : public NUVASNSequence {
public:
    explicit NUVASNOcspRevokedInfo(NUVASNSecurityType security);
    ~NUVASNOcspRevokedInfo() override;

    NUVASNGeneralizedTime revocationTime;
    NUVASNExplicit<NUVASNEnumerated, NUVASN_CLASS_CONTEXT, 0> revocationReason;
};

#endif
