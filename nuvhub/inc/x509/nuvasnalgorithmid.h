// AlgorithmIdentifier ::= SEQUENCE { algorithm OBJECT IDENTIFIER,
//                                    parameters ANY DEFINED BY algorithm OPTIONAL }
#ifndef NUVASNALGORITHMID_H
#define NUVASNALGORITHMID_H

#include "asnbase.h"

class NUVASNAlgorithmID : public NUVASNSequence {
public:
    explicit NUVASNAlgorithmID(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNAlgorithmID"; }

    NUVASNObjectID algorithm;
    NUVASNAny parameters;
};

#endif
