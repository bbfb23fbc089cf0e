// AttributeTypeAndValue ::= SEQUENCE { type OBJECT IDENTIFIER, value ANY }
#ifndef NUVASNATTRIBUTETYPEANDVALUE_H
#define NUVASNATTRIBUTETYPEANDVALUE_H

#include "asnbase.h"
#include "nuvbuffer.h"

class NUVASNAttributeTypeAndValue : public NUVASNSequence {
public:
    explicit NUVASNAttributeTypeAndValue(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNAttributeTypeAndValue"; }

    // Equality under RFC 5280 section 7.1: same type, and values that match
    // as strings after normalisation (PrintableString and UTF8String) or
    // byte for byte (every other type). Returns 0 when equal.
    static int compare(const NUVASNAttributeTypeAndValue& a, const NUVASNAttributeTypeAndValue& b);

    // The value in the form that equality works on: a PrintableString or
    // UTF8String as its normalised text, any other value as its whole
    // encoding, each marked with its kind so that the two never meet.
    NUVBuffer match_key() const;

    NUVASNObjectID type;
    NUVASNAny value;
};

#endif
