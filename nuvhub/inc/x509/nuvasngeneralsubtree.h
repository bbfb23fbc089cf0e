// GeneralSubtree ::= SEQUENCE {
//     base    GeneralName,
//     minimum [0] IMPLICIT BaseDistance DEFAULT 0,
//     maximum [1] IMPLICIT BaseDistance OPTIONAL }
// BaseDistance ::= INTEGER (0..MAX)
#ifndef NUVASNGENERALSUBTREE_H
#define NUVASNGENERALSUBTREE_H

#include "x509/nuvasngeneralname.h"

class NUVASNGeneralSubtree : public NUVASNSequence {
public:
    explicit NUVASNGeneralSubtree(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNGeneralSubtree"; }

    NUVASNGeneralName base;
    NUVASNInteger minimum;
    NUVASNInteger maximum;
};

#endif
