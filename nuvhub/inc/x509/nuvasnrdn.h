// RelativeDistinguishedName ::= SET SIZE (1..MAX) OF AttributeTypeAndValue
#ifndef NUVASNRDN_H
#define NUVASNRDN_H

#include "x509/nuvasnattributetypeandvalue.h"

class NUVASNRDN : public NUVASNSequenceOf<NUVASNAttributeTypeAndValue> {
public:
    explicit NUVASNRDN(NUVASNSecurityType security);
    ~NUVASNRDN() override;
    const char* getRTTI() const override { return "NUVASNRDN"; }

    // DER orders the members of a SET OF by their encodings.
    int encode_value(NUVASNBuffer& out) const override;

    // Compares as sets: 0 when every attribute of each has an equal one in
    // the other and both hold as many. Unequal sets order by size, then by
    // their attributes in ascending order.
    static int compare(const NUVASNRDN& a, const NUVASNRDN& b);
};

#endif
