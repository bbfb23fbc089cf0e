// OCTET STRING.
#ifndef NUVASNOCTETSTRING_H
#define NUVASNOCTETSTRING_H

#include "nuvasnprimitive.h"

// Keeps its value as the contents octets inherited from the primitive base, which also does the
// decoding, encoding, copying and emptying, and adds byte-pointer access.
class NUVASNOctetString : public NUVASNPrimitive {
public:
    explicit NUVASNOctetString(NUVASNSecurityType security, uint32_t tag = 4);

    int get_value(const unsigned char*& bytes, unsigned int& length) const;
    int set_value(const unsigned char* bytes, unsigned int length);
    const char* getRTTI() const override;

protected:
    bool accepts(const unsigned char* bytes, size_t n) const override;
};

#endif
