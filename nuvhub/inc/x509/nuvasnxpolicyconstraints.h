// PolicyConstraints ::= SEQUENCE {
//     requireExplicitPolicy [0] IMPLICIT SkipCerts OPTIONAL,
//     inhibitPolicyMapping  [1] IMPLICIT SkipCerts OPTIONAL }
#ifndef NUVASNXPOLICYCONSTRAINTS_H
#define NUVASNXPOLICYCONSTRAINTS_H

#include "asnbase.h"

class NUVASNXPolicyConstraints : public NUVASNSequence {
public:
    explicit NUVASNXPolicyConstraints(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNXPolicyConstraints"; }

    NUVASNInteger requireExplicitPolicy;
    NUVASNInteger inhibitPolicyMapping;
};

#endif
