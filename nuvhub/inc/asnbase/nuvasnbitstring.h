// BIT STRING, with its length counted in bits.
#ifndef NUVASNBITSTRING_H
#define NUVASNBITSTRING_H

#include "nuvasnprimitive.h"

class NUVASNBitString : public NUVASNPrimitive {
public:
    explicit NUVASNBitString(NUVASNSecurityType security, uint32_t tag = 3);

    // The bytes after the unused-bits octet, and the number of bits in them.
    int get_value(const unsigned char*& bytes, unsigned int& bits) const;
    int set_value(const unsigned char* bytes, unsigned int bits);
    // Named-bit access: bit 0 is the most significant bit of the first byte.
    bool get_bit(unsigned int bit) const;
    unsigned int bit_count() const;
    const char* getRTTI() const override;

protected:
    bool accepts(const unsigned char* bytes, size_t n) const override;
};

#endif
