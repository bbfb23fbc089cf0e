// The check object of one certificate on a candidate path: it owns the
// decoded certificate, knows the validator that made it, and carries every
// check of the X.509 rules as a virtual operation, so that the PKIX check
// object can replace single steps.
#ifndef NUVVALCERT_H
#define NUVVALCERT_H

#include <ctime>

#include "nuvvalmethod.h"
#include "nuvvalwrapper.h"

class NUVASNx509Certificate;
class NUVValidator;
class NUVChainState;
class NUVCPTAlgorithmFactory;

class NUVValCert : public NUVValWrapper {
public:
    // Takes ownership of `certificate`, which must not be null (571002).
    // With cacheNow the extensions are cached at once under this class's
    // mapExtension; a derived class caches after its own is in force.
    NUVValCert(NUVASNx509Certificate* certificate, NUVValidator* validator, bool cacheNow);
    ~NUVValCert() override;

    NUVValExtensionMapping mapExtension(const NUVASNx509Extension& extension) override;
    // Runs the checks in order; the first non-zero status ends them.
    virtual int validate(NUVValCert& issuer, NUVChainState& state, const NUVDataSourceList& crlSources,
                         const NUVCPTAlgorithmFactory* factory);
    virtual int validateInnerOuterSignatureAlgorithm();
    virtual int validateSignature(NUVValCert& issuer, const NUVCPTAlgorithmFactory* factory);
    virtual int validateVersion();
    virtual int validateValidityTimeFrame(NUVValCert& issuer, time_t now);
    virtual int validateNotRevoked(NUVValCert& issuer, NUVChainState& state, const NUVDataSourceList& crlSources,
                                   const NUVCPTAlgorithmFactory* factory);
    virtual int validateNotRevokedOCSP(NUVValCert& issuer, NUVChainState& state,
                                       const NUVCPTAlgorithmFactory* factory);
    virtual int validateNameChaining(NUVValCert& issuer, NUVChainState& state);
    virtual int validateExtensions(NUVValCert& issuer, NUVChainState& state);
    virtual int validateIssuerAltName();
    virtual int validateSubjectAltName();
    virtual int validateKeyUsage();
    virtual int validateBasicConstraints(NUVChainState& state);
    virtual int validateAuthorityKeyIdentifier(NUVValCert& issuer);
    virtual int validateSubjectKeyIdentifier();
    virtual int validatePrivateKeyUsagePeriod();
    virtual NUVValidator* getValidator();

    NUVASNx509Certificate& getCertificate() const { return *certificate; }
    // Hands the certificate to the caller, who then owns it; the check
    // object no longer holds one and must only be destroyed.
    NUVASNx509Certificate* releaseCertificate();

protected:
    // The validation-method options of the owning validator.
    const NUVVALMethod::OBJECT& options();
    // 575025 when the method demands BasicConstraints of every CA and this
    // certificate, not the end entity, has none.
    int requireBasicConstraints(const NUVChainState& state);
    // A critical alternative-name extension of this kind must hold a handled
    // name form; else `status`.
    int validateAltName(int kind, int status);

    NUVASNx509Certificate* certificate;
    NUVValidator* validator;
};

#endif
