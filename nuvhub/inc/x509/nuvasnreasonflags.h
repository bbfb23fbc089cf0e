// ReasonFlags ::= BIT STRING { unused (0), keyCompromise (1),
//     cACompromise (2), affiliationChanged (3), superseded (4),
//     cessationOfOperation (5), certificateHold (6),
//     privilegeWithdrawn (7), aACompromise (8) }
#ifndef NUVASNREASONFLAGS_H
#define NUVASNREASONFLAGS_H

#include "x509/nuvasnnamedbitstring.h"

// Names the revocation reasons as bit positions for has(), leaving the decoding and the mask to
// NUVASNNamedBitString.
class NUVASNReasonFlags : public NUVASNNamedBitString {
public:
    enum Bit : unsigned int {
        unused = 0,
        keyCompromise = 1,
        cACompromise = 2,
        affiliationChanged = 3,
        superseded = 4,
        cessationOfOperation = 5,
        certificateHold = 6,
        privilegeWithdrawn = 7,
        // Bit 8 opens the second octet: it is 0x100 in the mask and reads as clear when the
        // encoding has one octet only.
        aACompromise = 8,
    };

    explicit NUVASNReasonFlags(NUVASNSecurityType security) : NUVASNNamedBitString(security) {}
    const char* getRTTI() const override { return "NUVASNReasonFlags"; }
};

#endif
