// AccessDescription ::= SEQUENCE {
//     accessMethod   OBJECT IDENTIFIER,
//     accessLocation GeneralName }
#ifndef NUVASNACCESSDESCRIPTION_H
#define NUVASNACCESSDESCRIPTION_H

#include "x509/nuvasngeneralname.h"

// Pairs an object identifier with a general name in one ASN.1 sequence; both are held by value, so
// they live exactly as long as it does.
class NUVASNAccessDescription : public NUVASNSequence {
public:
    explicit NUVASNAccessDescription(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNAccessDescription"; }

    NUVASNObjectID accessMethod;
    NUVASNGeneralName accessLocation;
};

#endif
