// PolicyInformation ::= SEQUENCE {
//     policyIdentifier CertPolicyId,
//     policyQualifiers SEQUENCE SIZE (1..MAX) OF PolicyQualifierInfo OPTIONAL }
#ifndef NUVASNPOLICYINFORMATION_H
#define NUVASNPOLICYINFORMATION_H

#include "x509/nuvasnpolicyqualifierinfo.h"

class NUVASNPolicyInformation : public NUVASNSequence {
public:
    explicit NUVASNPolicyInformation(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNPolicyInformation"; }

    NUVASNObjectID policyIdentifier;
    NUVASNSequenceOf<NUVASNPolicyQualifierInfo> policyQualifiers;
};

#endif
