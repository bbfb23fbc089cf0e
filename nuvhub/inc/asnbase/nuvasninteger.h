// INTEGER.
#ifndef NUVASNINTEGER_H
#define NUVASNINTEGER_H

#include "nuvasnprimitive.h"

class NUVASNInteger : public NUVASNPrimitive {
public:
    explicit NUVASNInteger(NUVASNSecurityType security, uint32_t tag = 2);

    // The contents octets (two's complement, big-endian), e.g. a serial number.
    int get_value(const unsigned char*& bytes, unsigned int& length) const;
    // The value as a signed 64-bit number; NUVASN_ERR_RANGE when it does not fit.
    int get_value(long& value) const;
    int set_value(long value);
    int set_value(const unsigned char* bytes, unsigned int length);
    // Makes the member DEFAULT with the given value.
    int set_default_value(long value);
    using NUVASNPrimitive::set_default_value;
    const char* getRTTI() const override;

protected:
    bool accepts(const unsigned char* bytes, size_t n) const override;
};

#endif
