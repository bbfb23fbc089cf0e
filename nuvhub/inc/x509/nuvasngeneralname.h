// GeneralName ::= CHOICE {
//     otherName [0] OtherName, rfc822Name [1] IA5String, dNSName [2] IA5String,
//     x400Address [3] ORAddress, directoryName [4] Name, ediPartyName [5] EDIPartyName,
//     uniformResourceIdentifier [6] IA5String, iPAddress [7] OCTET STRING,
//     registeredID [8] OBJECT IDENTIFIER }
// The alternatives are registered so that the handled forms have the indices
// 1 rfc822Name, 2 dNSName, 3 directoryName, 5 uniformResourceIdentifier and
// 6 iPAddress; otherName, x400Address and ediPartyName (0, 4, 7) are kept as
// raw elements, registeredID (8) is decoded as its identifier.
#ifndef NUVASNGENERALNAME_H
#define NUVASNGENERALNAME_H

#include "x509/nuvasnx500name.h"

class NUVASNGeneralName : public NUVASNChoice {
public:
    enum Form {
        OTHER_NAME = 0,
        RFC822_NAME = 1,
        DNS_NAME = 2,
        DIRECTORY_NAME = 3,
        X400_ADDRESS = 4,
        URI = 5,
        IP_ADDRESS = 6,
        EDI_PARTY_NAME = 7,
        REGISTERED_ID = 8,
    };

    explicit NUVASNGeneralName(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNGeneralName"; }

    // Three-way: form first, then the value (names by NUVASNx500Name::compare,
    // other forms by their encodings).
    static int compare(const NUVASNGeneralName& a, const NUVASNGeneralName& b);

    NUVASNAny otherName;  // [0], constructed
    NUVASNIA5String rfc822Name;
    NUVASNIA5String dNSName;
    NUVASNExplicit<NUVASNx500Name, NUVASN_CLASS_CONTEXT, 4> directoryName;
    NUVASNAny x400Address;  // [3]
    NUVASNIA5String uniformResourceIdentifier;
    NUVASNOctetString iPAddress;
    NUVASNAny ediPartyName;  // [5]
    NUVASNObjectID registeredID;
};

#endif
