// InhibitAnyPolicy ::= SkipCerts
// SkipCerts ::= INTEGER (0..MAX)
#ifndef NUVASNXINHIBITANYPOLICY_H
#define NUVASNXINHIBITANYPOLICY_H

#include "asnbase.h"

// Gives the skip count its own type and run-time name; its value and coding are those of
// NUVASNInteger.
class NUVASNXinhibitAnyPolicy : public NUVASNInteger {
public:
    explicit NUVASNXinhibitAnyPolicy(NUVASNSecurityType security) : NUVASNInteger(security) {}
    const char* getRTTI() const override { return "NUVASNXinhibitAnyPolicy"; }
};

#endif
