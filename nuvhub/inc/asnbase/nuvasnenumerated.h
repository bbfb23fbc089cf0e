// ENUMERATED: coded as an INTEGER under its own tag.
#ifndef NUVASNENUMERATED_H
#define NUVASNENUMERATED_H

#include "nuvasninteger.h"

class NUVASNEnumerated : public NUVASNInteger {
public:
    explicit NUVASNEnumerated(NUVASNSecurityType security) : NUVASNInteger(security, 10) {}
    const char* getRTTI() const override { return "NUVASNEnumerated"; }
};

#endif
