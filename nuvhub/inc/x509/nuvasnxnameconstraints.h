// NameConstraints ::= SEQUENCE {
//     permittedSubtrees [0] IMPLICIT GeneralSubtrees OPTIONAL,
//     excludedSubtrees  [1] IMPLICIT GeneralSubtrees OPTIONAL }
// GeneralSubtrees ::= SEQUENCE SIZE (1..MAX) OF GeneralSubtree
#ifndef NUVASNXNAMECONSTRAINTS_H
#define NUVASNXNAMECONSTRAINTS_H

#include "x509/nuvasngeneralsubtree.h"

class NUVASNXNameConstraints : public NUVASNSequence {
public:
    explicit NUVASNXNameConstraints(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNXNameConstraints"; }

    NUVASNSequenceOf<NUVASNGeneralSubtree> permittedSubtrees;
    NUVASNSequenceOf<NUVASNGeneralSubtree> excludedSubtrees;
};

#endif
