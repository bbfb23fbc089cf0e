// CertificatePair ::= SEQUENCE {
//     forward [0] Certificate OPTIONAL,
//     reverse [1] Certificate OPTIONAL }
// (X.509, the crossCertificatePair attribute of a CA's directory entry;
// forward is a certificate issued to this CA by another.) Both are kept as
// raw elements: a directory answer decodes the certificates it hands out
// on its own, and the reverse one it never uses.
#ifndef NUVASNCERTIFICATEPAIR_H
#define NUVASNCERTIFICATEPAIR_H

#include "asnbase/nuvasnany.h"
#include "asnbase/nuvasnexplicit.h"

class NUVASNCertificatePair : public NUVASNSequence {
public:
    explicit NUVASNCertificatePair(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNCertificatePair"; }

    NUVASNExplicit<NUVASNAny, NUVASN_CLASS_CONTEXT, 0> forward;
    NUVASNExplicit<NUVASNAny, NUVASN_CLASS_CONTEXT, 1> reverse;
};

#endif
