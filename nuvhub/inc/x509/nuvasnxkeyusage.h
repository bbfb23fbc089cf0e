// KeyUsage ::= BIT STRING { digitalSignature (0), nonRepudiation (1),
//     keyEncipherment (2), dataEncipherment (3), keyAgreement (4),
//     keyCertSign (5), cRLSign (6), encipherOnly (7), decipherOnly (8) }
#ifndef NUVASNXKEYUSAGE_H
#define NUVASNXKEYUSAGE_H

#include "x509/nuvasnnamedbitstring.h"

// Names the permitted uses of a key as bit positions for has(), with the bit handling inherited
// from NUVASNNamedBitString.
class NUVASNXKeyUsage : public NUVASNNamedBitString {
public:
    enum Bit : unsigned int {
        digitalSignature = 0,
        nonRepudiation = 1,
        keyEncipherment = 2,
        dataEncipherment = 3,
        keyAgreement = 4,
        // Bit 5 is 0x04 in the first octet of the encoding but 1 << 5 = 0x20 in the mask.
        keyCertSign = 5,
        cRLSign = 6,
        encipherOnly = 7,
        decipherOnly = 8,
    };

    explicit NUVASNXKeyUsage(NUVASNSecurityType security) : NUVASNNamedBitString(security) {}
    const char* getRTTI() const override { return "NUVASNXKeyUsage"; }
};

#endif
