/*
 * Turns a bit string into an integer mask in which bit n of the string has the value 1 << n.
 */
#include "x509/nuvasnnamedbitstring.h"

NUVASNNamedBitString::NUVASNNamedBitString(NUVASNSecurityType security) : NUVASNBitString(security) {}

int NUVASNNamedBitString::get_value(unsigned int& mask) const {
    if (!is_valid()) return NUVASN_ERR_INVALID;
    // Bits from 32 on do not fit the mask and are dropped. Bits 0 and 5 set give 0x21.
    unsigned int bits = bit_count() < 32 ? bit_count() : 32;
    mask = 0;
    for (unsigned int bit = 0; bit < bits; ++bit)
        if (get_bit(bit)) mask |= 1u << bit;
    return 0;
}

bool NUVASNNamedBitString::has(unsigned int bit) const { return get_bit(bit); }
