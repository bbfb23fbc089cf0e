// DistributionPointName ::= CHOICE {
//     fullName                [0] IMPLICIT GeneralNames,
//     nameRelativeToCRLIssuer [1] IMPLICIT RelativeDistinguishedName }
#ifndef NUVASNDISTRIBUTIONPOINTNAME_H
#define NUVASNDISTRIBUTIONPOINTNAME_H

#include "x509/nuvasngeneralname.h"

// Holds one of two alternative names for a distribution point. The Form numbers 0 and 1 equal the
// context tags here, unlike NUVASNGeneralName, whose numbers differ from the tags between 3 and 7.
class NUVASNDistributionPointName : public NUVASNChoice {
public:
    enum Form { FULL_NAME = 0, NAME_RELATIVE_TO_CRL_ISSUER = 1 };

    explicit NUVASNDistributionPointName(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNDistributionPointName"; }

    NUVASNSequenceOf<NUVASNGeneralName> fullName;
    NUVASNRDN nameRelativeToCRLIssuer;
};

#endif
