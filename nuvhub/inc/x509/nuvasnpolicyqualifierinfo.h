// PolicyQualifierInfo ::= SEQUENCE {
//     policyQualifierId PolicyQualifierId,
//     qualifier         ANY DEFINED BY policyQualifierId OPTIONAL }
// X.509 lets the qualifier be absent. It is kept raw: no check reads it.
#ifndef NUVASNPOLICYQUALIFIERINFO_H
#define NUVASNPOLICYQUALIFIERINFO_H

#include "asnbase.h"

class NUVASNPolicyQualifierInfo : public NUVASNSequence {
public:
    explicit NUVASNPolicyQualifierInfo(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNPolicyQualifierInfo"; }

    NUVASNObjectID policyQualifierId;
    NUVASNAny qualifier;
};

#endif
