// The interface through which the host uses a validator made by a plug-in.
#ifndef NUVVALIDATOR_H
#define NUVVALIDATOR_H

#include "nuvstring.h"
#include "val/nuvchainresult.h"

class NUVASNx509Certificate;
class NUVASNCertificateContainer;
namespace NUVVALMethod {
class OBJECT;
}

class NUVValidator {
public:
    virtual ~NUVValidator() = default;
    virtual NUVValidator* duplicate() const = 0;
    // Builds a path from the target to a trust anchor and validates it.
    virtual int validateCertificate(const NUVASNx509Certificate& target, NUVASNCertificateContainer* extra) = 0;
    // Validates a chain given trust anchor first.
    virtual int validateCertificateChain(const NUVASNCertificateContainer& chain) = 0;
    // As validateCertificate, handing back the chain that validated.
    virtual NUVChainResult buildCertificateChain(const NUVASNx509Certificate& target,
                                                 NUVASNCertificateContainer* extra) = 0;
    virtual NUVVALMethod::OBJECT* getMethod() = 0;
    virtual bool isKindOf(const NUVString& name) const { return name == getClassName(); }
    virtual NUVString getRuntimeClassName() const { return getClassName(); }

    static NUVString getClassName() { return "NUVValidator"; }
};

#endif
