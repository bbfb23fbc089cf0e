// IssuingDistributionPoint ::= SEQUENCE {
//     distributionPoint          [0] DistributionPointName OPTIONAL,
//     onlyContainsUserCerts      [1] IMPLICIT BOOLEAN DEFAULT FALSE,
//     onlyContainsCACerts        [2] IMPLICIT BOOLEAN DEFAULT FALSE,
//     onlySomeReasons            [3] IMPLICIT ReasonFlags OPTIONAL,
//     indirectCRL                [4] IMPLICIT BOOLEAN DEFAULT FALSE,
//     onlyContainsAttributeCerts [5] IMPLICIT BOOLEAN DEFAULT FALSE }
#ifndef NUVASNXISSUINGDISTRIBUTIONPOINT_H
#define NUVASNXISSUINGDISTRIBUTIONPOINT_H

#include "x509/nuvasndistributionpointname.h"
#include "x509/nuvasnreasonflags.h"

class NUVASNXIssuingDistributionPoint : public NUVASNSequence {
public:
    explicit NUVASNXIssuingDistributionPoint(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNXIssuingDistributionPoint"; }

    NUVASNExplicit<NUVASNDistributionPointName, NUVASN_CLASS_CONTEXT, 0> distributionPoint;
    NUVASNBoolean onlyContainsUserCerts;
    NUVASNBoolean onlyContainsCACerts;
    NUVASNReasonFlags onlySomeReasons;
    NUVASNBoolean indirectCRL;
    NUVASNBoolean onlyContainsAttributeCerts;
};

#endif
