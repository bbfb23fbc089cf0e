#ifndef NUVASNVERSION_H
#define NUVASNVERSION_H

#include "nuvasninteger.h"

// Version ::= INTEGER { v1(0), v2(1), v3(2) }, DEFAULT v1 where it is used.
class NUVASNVersion : public NUVASNInteger {
public:
    explicit NUVASNVersion(NUVASNSecurityType security) : NUVASNInteger(security) {}
    // 0 for v1, 1 for v2, 2 for v3; -1 when the value is absent or does not fit.
    long get_value() const;
    using NUVASNInteger::get_value;
    const char* getRTTI() const override { return "NUVASNVersion"; }
};

#endif
