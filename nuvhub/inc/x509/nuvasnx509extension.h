// Extension ::= SEQUENCE { extnID OBJECT IDENTIFIER,
//                          critical BOOLEAN DEFAULT FALSE,
//                          extnValue OCTET STRING }
#ifndef NUVASNX509EXTENSION_H
#define NUVASNX509EXTENSION_H

#include "asnbase.h"

class NUVASNx509Extension : public NUVASNSequence {
public:
    explicit NUVASNx509Extension(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNx509Extension"; }

    // The critical flag; false when it was left out (its default).
    bool is_critical() const;
    // Decodes the contents of extnValue as exactly one element of the
    // target's type; bytes after that element are an error.
    int decode_value_into(NUVASNObject& target) const;

    NUVASNObjectID extnID;
    NUVASNBoolean critical;
    NUVASNOctetString extnValue;
};

#endif
