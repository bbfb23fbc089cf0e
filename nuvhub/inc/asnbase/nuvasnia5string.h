// IA5String.
#ifndef NUVASNIA5STRING_H
#define NUVASNIA5STRING_H

#include "nuvasncharstring.h"

// Limits the character string base to codeset 22 and adds a static upper-casing helper that
// returns bytes outside a to z unchanged.
class NUVASNIA5String : public NUVASNCharString {
public:
    explicit NUVASNIA5String(NUVASNSecurityType security) : NUVASNCharString(security, {NUVASN_IA5String}) {}
    const char* getRTTI() const override { return "NUVASNIA5String"; }
    // Upper-cases one IA5 byte (ASCII letters only).
    static unsigned char toUpper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
};

#endif
