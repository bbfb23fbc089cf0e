// The PKIX validator: the X.509 validator with the PKIX vertices and check
// objects (policies, name constraints, extended key usage).
#ifndef NUVPKIXVALIDATOR_H
#define NUVPKIXVALIDATOR_H

#include "nuvnativevalidator.h"

class NUVPKIXValidator : public NUVNativeValidator {
public:
    explicit NUVPKIXValidator(const NUVVALMethod::OBJECT& method);
    NUVPKIXValidator(const NUVPKIXValidator& other);
    ~NUVPKIXValidator() override;

    NUVValidator* duplicate() const override;
    bool isKindOf(const NUVString& name) const override;
    NUVString getRuntimeClassName() const override;
    NUVValVertex* makeVertex(NUVASNx509Certificate* certificate, DNIter* iterator) override;
    NUVValCert* makeCert(NUVASNx509Certificate* certificate) override;

    static NUVString getClassName() { return "NUVPKIXValidator"; }
};

#endif
