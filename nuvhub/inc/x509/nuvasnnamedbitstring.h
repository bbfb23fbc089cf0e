// A BIT STRING whose bits are named flags (KeyUsage, ReasonFlags): bit n is
// the n-th bit from the most significant bit of the first octet.
#ifndef NUVASNNAMEDBITSTRING_H
#define NUVASNNAMEDBITSTRING_H

#include "asnbase.h"

class NUVASNNamedBitString : public NUVASNBitString {
public:
    explicit NUVASNNamedBitString(NUVASNSecurityType security);

    using NUVASNBitString::get_value;
    // The named bits 0 to 31 as a mask, bit n as the value 1 << n; bits the
    // encoding leaves out read as clear.
    int get_value(unsigned int& mask) const;
    bool has(unsigned int bit) const;
    const char* getRTTI() const override { return "NUVASNNamedBitString"; }
};

#endif
