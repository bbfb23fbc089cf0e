// PrivateKeyUsagePeriod ::= SEQUENCE {
//     notBefore [0] IMPLICIT GeneralizedTime OPTIONAL,
//     notAfter  [1] IMPLICIT GeneralizedTime OPTIONAL }
#ifndef NUVASNXPRIVATEKEYUSAGEPERIOD_H
#define NUVASNXPRIVATEKEYUSAGEPERIOD_H

#include "asnbase.h"

class NUVASNXPrivateKeyUsagePeriod : public NUVASNSequence {
public:
    explicit NUVASNXPrivateKeyUsagePeriod(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNXPrivateKeyUsagePeriod"; }

    NUVASNGeneralizedTime notBefore;
    NUVASNGeneralizedTime notAfter;
};

#endif
