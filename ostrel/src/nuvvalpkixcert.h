// The check object of a certificate under the PKIX rules: it recognises the
// policy and name-constraint extensions besides those of the X.509 rules.
#ifndef NUVVALPKIXCERT_H
#define NUVVALPKIXCERT_H

#include "nuvvalcert.h"

class NUVValPKIXCert : public NUVValCert {
public:
    NUVValPKIXCert(NUVASNx509Certificate* certificate, NUVValidator* validator);
    ~NUVValPKIXCert() override;

    NUVValExtensionMapping mapExtension(const NUVASNx509Extension& extension) override;
};

#endif
