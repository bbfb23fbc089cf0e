// BasicConstraints ::= SEQUENCE {
//     cA                BOOLEAN DEFAULT FALSE,
//     pathLenConstraint INTEGER (0..MAX) OPTIONAL }
#ifndef NUVASNXBASICCONSTRAINTS_H
#define NUVASNXBASICCONSTRAINTS_H

#include "asnbase.h"

class NUVASNXBasicConstraints : public NUVASNSequence {
public:
    explicit NUVASNXBasicConstraints(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNXBasicConstraints"; }

    NUVASNBoolean cA;
    // Negative values decode as they are: the path-length check decides.
    NUVASNInteger pathLenConstraint;
};

#endif
