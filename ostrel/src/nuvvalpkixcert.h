// The check object of a certificate under the PKIX rules: it recognises the
// policy and name-constraint extensions besides those of the X.509 rules,
// tightens name chaining and basic constraints, checks the extended key
// usage of the end entity, and carries the certificate policies along the
// chain.
#ifndef NUVVALPKIXCERT_H
#define NUVVALPKIXCERT_H

#include "nuvcertpolicy.h"
#include "nuvvalcert.h"

class NUVASNGeneralSubtree;

class NUVValPKIXCert : public NUVValCert {
public:
    NUVValPKIXCert(NUVASNx509Certificate* certificate, NUVValidator* validator);
    ~NUVValPKIXCert() override;

    NUVValExtensionMapping mapExtension(const NUVASNx509Extension& extension) override;
    // An empty subject needs a critical SubjectAltName (575047); unique
    // identifiers, where both sides have one, must match (575048).
    int validateNameChaining(NUVValCert& issuer, NUVChainState& state) override;
    // The PKIX sequence: every certificate, with or without extensions,
    // runs it; some steps only for CAs, one only for the end entity.
    int validateExtensions(NUVValCert& issuer, NUVChainState& state) override;
    // A CA's BasicConstraints must be critical (575051) unless the method
    // allows otherwise; then the X.509 rule.
    int validateBasicConstraints(NUVChainState& state) override;
    // validateKeyUsage is not replaced: the X.509 rule already holds a CA to
    // its KeyUsage whether or not the extension is critical, which is all
    // the PKIX rule asks.

    // The names of this certificate against the constraints so far.
    virtual int enforceNameConstraints(NUVChainState& state);
    // The explicit-policy and policy-mapping limits of PolicyConstraints;
    // for the end entity only the explicit-policy one.
    virtual int validatePolicyConstraints(NUVChainState& state);
    // This certificate's policies against the ones acceptable so far, and
    // its InhibitAnyPolicy.
    virtual int validateCertificatePolicies(NUVChainState& state);
    // The mappings the next certificate's policies are read through.
    virtual int validatePolicyMappings(NUVChainState& state);
    virtual int updateNameConstraintsState(NUVChainState& state);
    virtual int validateGeneralSubtrees(const NUVASNSequenceOf<NUVASNGeneralSubtree>& subtrees);
    // The SSL purpose of the end entity, when the method asks for it (575063).
    virtual int validateExtendedKeyUsage();

private:
    // Lowers the inhibit-anyPolicy limit by a critical InhibitAnyPolicy;
    // 575061 when the extension is not critical.
    int applyInhibitAnyPolicy(NUVChainState& state);
    // The policy set of this certificate's CertificatePolicies, entry by
    // entry in order; `anyPolicyHonoured` tells whether an honoured
    // anyPolicy stood anywhere among the entries.
    NUVCertPolicySet certificatePolicySet(const NUVChainState& state, bool& anyPolicyHonoured);
};

#endif
