// Validity ::= SEQUENCE { notBefore Time, notAfter Time }
#ifndef NUVASNVALIDITY_H
#define NUVASNVALIDITY_H

#include "asnbase.h"

// Holds both ends of a validity period as separate Time values, so one may be UTCTime and the
// other GeneralizedTime.
class NUVASNValidity : public NUVASNSequence {
public:
    explicit NUVASNValidity(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNValidity"; }

    NUVASNOrvelTime notBefore;
    NUVASNOrvelTime notAfter;
};

#endif
