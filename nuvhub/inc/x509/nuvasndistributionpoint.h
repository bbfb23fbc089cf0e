// DistributionPoint ::= SEQUENCE {
//     distributionPoint [0] DistributionPointName OPTIONAL,
//     reasons           [1] IMPLICIT ReasonFlags OPTIONAL,
//     cRLIssuer         [2] IMPLICIT GeneralNames OPTIONAL }
// A tag on the CHOICE DistributionPointName is explicit.
#ifndef NUVASNDISTRIBUTIONPOINT_H
#define NUVASNDISTRIBUTIONPOINT_H

#include "x509/nuvasndistributionpointname.h"
#include "x509/nuvasnreasonflags.h"

class NUVASNDistributionPoint : public NUVASNSequence {
public:
    explicit NUVASNDistributionPoint(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNDistributionPoint"; }

    NUVASNExplicit<NUVASNDistributionPointName, NUVASN_CLASS_CONTEXT, 0> distributionPoint;
    NUVASNReasonFlags reasons;
    NUVASNSequenceOf<NUVASNGeneralName> cRLIssuer;
};

#endif
