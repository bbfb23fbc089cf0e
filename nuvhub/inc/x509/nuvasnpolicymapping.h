// PolicyMappings ::= SEQUENCE SIZE (1..MAX) OF SEQUENCE {
//     issuerDomainPolicy  CertPolicyId,
//     subjectDomainPolicy CertPolicyId }
// This class is one element of the list.
#ifndef NUVASNPOLICYMAPPING_H
#define NUVASNPOLICYMAPPING_H

#include "asnbase.h"

class NUVASNPolicyMapping : public NUVASNSequence {
public:
    explicit NUVASNPolicyMapping(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNPolicyMapping"; }

    NUVASNObjectID issuerDomainPolicy;
    NUVASNObjectID subjectDomainPolicy;
};

#endif
