#include "nuvvalpkixcert.h"

#include "asnbase/nuvasncbuffer.h"
#include "nuvasnrequire.h"
#include "nuvchainstate.h"
#include "nuvexception.h"
#include "nuvnameconstraints.h"
#include "nuvtracescope.h"
#include "nuvvalerrors.h"
#include "x509/nuvasnoid.h"
#include "x509/nuvasnpolicyinformation.h"
#include "x509/nuvasnpolicymapping.h"
#include "x509/nuvasnx509certificate.h"
#include "x509/nuvasnxinhibitanypolicy.h"
#include "x509/nuvasnxnameconstraints.h"
#include "x509/nuvasnxpolicyconstraints.h"

namespace {
const NUVValWrapper::KindRow kPkixKinds[] = {
    {NUVASNOID::VALUE_CertificatePolicies, NUVASN_OID_COUNT(NUVASNOID::VALUE_CertificatePolicies),
     NUV_EXT_CERTIFICATE_POLICIES, newExtensionValue<NUVASNSequenceOf<NUVASNPolicyInformation>>},
    {NUVASNOID::VALUE_PolicyMappings, NUVASN_OID_COUNT(NUVASNOID::VALUE_PolicyMappings), NUV_EXT_POLICY_MAPPINGS,
     newExtensionValue<NUVASNSequenceOf<NUVASNPolicyMapping>>},
    {NUVASNOID::VALUE_NameConstraints, NUVASN_OID_COUNT(NUVASNOID::VALUE_NameConstraints),
     NUV_EXT_NAME_CONSTRAINTS, newNonEmptyExtensionValue<NUVASNXNameConstraints>},
    {NUVASNOID::VALUE_PolicyConstraints, NUVASN_OID_COUNT(NUVASNOID::VALUE_PolicyConstraints),
     NUV_EXT_POLICY_CONSTRAINTS, newExtensionValue<NUVASNXPolicyConstraints>},
    {NUVASNOID::VALUE_inhibitAnyPolicy, NUVASN_OID_COUNT(NUVASNOID::VALUE_inhibitAnyPolicy),
     NUV_EXT_INHIBIT_ANY_POLICY, newExtensionValue<NUVASNXinhibitAnyPolicy>},
};

// KeyPurposes has no row in kPkixKinds; its extension is mapped by the base class, whose decoded
// type this typedef has to match.
typedef NUVASNSequenceOf<NUVASNObjectID> KeyPurposes;
typedef NUVASNSequenceOf<NUVASNPolicyInformation> PolicyEntries;
typedef NUVASNSequenceOf<NUVASNPolicyMapping> PolicyMappings;

// N is deduced from the array, so the arc count cannot drift from the OID it belongs to.
template <size_t N>
bool isOid(const NUVASNObjectID& oid, const unsigned long (&arcs)[N]) {
    return oid.is_equal(arcs, N);
}

bool isAnyPolicy(const NUVASNObjectID& policy) { return isOid(policy, NUVASNOID::VALUE_CertificatePolicies_anyPolicy); }

// The position SkipCerts certificates after `position`. SkipCerts is
// INTEGER (0..MAX): a negative value is a malformed extension, not a way
// to lift a limit already set.
uint64_t skipCertsLimit(uint64_t position, const NUVASNInteger& skipCerts) {
    long skip = 0;
    int rc = skipCerts.get_value(skip);
    if (rc == 0 && skip < 0) rc = NUVASN_ERR_BAD_VALUE;
    requireASN(rc);
    return NUVChainState::positionAfter(position, static_cast<uint64_t>(skip));
}

// A unique identifier as whole bytes, the last one counted even when only
// some of its bits are in use.
NUVASNCBuffer uniqueIdBytes(const NUVASNBitString& id) {
    const unsigned char* bytes = nullptr;
    unsigned int bits = 0;
    int rc = id.get_value(bytes, bits);
    requireASN(rc);
    return NUVASNCBuffer(bytes, bits / 8 + (bits % 8 != 0 ? 1 : 0));
}
}  // namespace

NUVValPKIXCert::NUVValPKIXCert(NUVASNx509Certificate* cert, NUVValidator* owner) : NUVValCert(cert, owner, false) {
    NUV_TRACE_SCOPE("NUVValPKIXCert::ctor");
    // If this throws, the finished base is destroyed and releases the certificate.
    cacheExtensions(certificate->fields().tbsCertificate.extensions.inner);
}

NUVValPKIXCert::~NUVValPKIXCert() { NUV_TRACE_SCOPE("NUVValPKIXCert::dtor"); }

NUVValExtensionMapping NUVValPKIXCert::mapExtension(const NUVASNx509Extension& extension) {
    NUV_TRACE_SCOPE("mapExtension");
    // The PKIX table is asked first, so a row in it wins over a base mapping for the same OID. A
    // null factory means that no row matched.
    NUVValExtensionMapping mapping = lookup(extension, kPkixKinds, std::size(kPkixKinds));
    return mapping.factory != nullptr ? mapping : NUVValCert::mapExtension(extension);
}

int NUVValPKIXCert::validateNameChaining(NUVValCert& issuer, NUVChainState& state) {
    NUV_TRACE_SCOPE("validateNameChaining");
    int status = NUVValCert::validateNameChaining(issuer, state);
    if (status != 0) return status;
    // A certificate with an empty subject is named only by its
    // SubjectAltName, which must then be critical.
    if (certificate->subject().get_child_count() == 0 && !getExtension(NUV_EXT_SUBJECT_ALT_NAME).critical)
        return NUVVAL_ERR_EMPTY_SUBJECT_NAME;
    const NUVASNBitString& issuerId = certificate->fields().tbsCertificate.issuerUniqueID;
    const NUVASNBitString& subjectId = issuer.getCertificate().fields().tbsCertificate.subjectUniqueID;
    if (!issuerId.is_present() || !subjectId.is_present()) return 0;
    bool same = NUVASNCBuffer::compare(uniqueIdBytes(issuerId), uniqueIdBytes(subjectId)) == 0;
    return same ? 0 : NUVVAL_ERR_UNIQUE_ID_MISMATCH;
}

int NUVValPKIXCert::validateExtensions(NUVValCert&, NUVChainState& state) {
    NUV_TRACE_SCOPE("validateExtensions");
    if (hasUnknownCriticalExtension()) return NUVVAL_ERR_UNKNOWN_CRITICAL_EXTENSION;
    if (hasDuplicateExtension()) return NUVVAL_ERR_DUPLICATE_EXTENSION;
    decodeCriticalExtensions();
    bool last = state.isLast();
    int status = validateSubjectAltName();
    if (status == 0) status = enforceNameConstraints(state);
    if (status == 0 && !last) status = validateIssuerAltName();
    if (status == 0 && !last) status = validateBasicConstraints(state);
    if (status == 0 && !last) status = validateKeyUsage();
    if (status == 0 && last) status = validateExtendedKeyUsage();
    // Before the policies: a requireExplicitPolicy of 0 binds the very
    // certificate that carries it, the end entity included.
    if (status == 0) status = validatePolicyConstraints(state);
    if (status == 0) status = validateCertificatePolicies(state);
    if (status == 0 && !last) status = validatePolicyMappings(state);
    if (status == 0 && !last) status = updateNameConstraintsState(state);
    return status;
}

int NUVValPKIXCert::validateBasicConstraints(NUVChainState& state) {
    NUV_TRACE_SCOPE("validateBasicConstraints");
    if (!options().allowNonCriticalBasicConstraints && !getExtension(NUV_EXT_BASIC_CONSTRAINTS).critical)
        return NUVVAL_ERR_BASICCONSTRAINTS_NOT_CRITICAL;
    return NUVValCert::validateBasicConstraints(state);
}

int NUVValPKIXCert::validateExtendedKeyUsage() {
    NUV_TRACE_SCOPE("validateExtendedKeyUsage");
    const NUVVALMethod::OBJECT& method = options();
    auto usage = getExtensionAs<KeyPurposes>(NUV_EXT_EXTENDED_KEY_USAGE);
    if (usage.value == nullptr || !method.checkSSLExtendedKeyUsage) return 0;
    const KeyPurposes& purposes = *usage.value;
    for (unsigned int i = 0; i < purposes.size(); ++i) {
        const NUVASNObjectID& purpose = *purposes.at(i);
        if (isOid(purpose, NUVASNOID::VALUE_ExtendedKeyUsage_anyExtendedKeyUsage)) return 0;
        if (method.sslPeerIsClient == 0 && isOid(purpose, NUVASNOID::VALUE_ExtendedKeyUsage_serverAuth)) return 0;
        if (method.sslPeerIsClient == 1 && isOid(purpose, NUVASNOID::VALUE_ExtendedKeyUsage_clientAuth)) return 0;
    }
    return NUVVAL_ERR_EXTENDEDKEYUSAGE;
}

// The subject and its alternative names must lie within the permitted and
// outside the excluded subtrees gathered so far.
int NUVValPKIXCert::enforceNameConstraints(NUVChainState& state) {
    auto altNames = getExtensionAs<NUVNameConstraints::GeneralNames>(NUV_EXT_SUBJECT_ALT_NAME);
    return NUVNameConstraints::enforceNameConstraints(certificate->fields().tbsCertificate.subject, altNames.value,
                                                      state.permittedNames, state.excludedNames);
}

// A CA's NameConstraints narrow the permitted and widen the excluded
// subtrees; each list is checked through the virtual slot first.
int NUVValPKIXCert::updateNameConstraintsState(NUVChainState& state) {
    auto constraints = getExtensionAs<NUVASNXNameConstraints>(NUV_EXT_NAME_CONSTRAINTS);
    return NUVNameConstraints::updateNameConstraintsState(
        constraints.value, constraints.critical, state.permittedNames,
        state.excludedNames, [this](const NUVNameConstraints::Subtrees& subtrees) {
            return validateGeneralSubtrees(subtrees);
        });
}

// Reached through the lambda in updateNameConstraintsState, so an override changes the test for
// permitted and excluded lists alike.
int NUVValPKIXCert::validateGeneralSubtrees(const NUVASNSequenceOf<NUVASNGeneralSubtree>& subtrees) {
    return NUVNameConstraints::validateGeneralSubtrees(subtrees);
}

int NUVValPKIXCert::validatePolicyConstraints(NUVChainState& state) {
    NUV_TRACE_SCOPE("validatePolicyConstraints");
    auto extension = getExtensionAs<NUVASNXPolicyConstraints>(NUV_EXT_POLICY_CONSTRAINTS);
    if (extension.value == nullptr) return 0;
    const NUVASNXPolicyConstraints& constraints = *extension.value;
    bool requireExplicit = constraints.requireExplicitPolicy.is_present();
    bool inhibitMapping = constraints.inhibitPolicyMapping.is_present();
    if (!requireExplicit && !inhibitMapping) return NUVVAL_ERR_EMPTY_POLICYCONSTRAINTS;
    if (requireExplicit)
        state.updateExplicitPolicyState(skipCertsLimit(state.position, constraints.requireExplicitPolicy));
    // The end entity maps no policy on, so its inhibitPolicyMapping has
    // nothing to inhibit; applied, it would only stop its issuer's mappings.
    if (inhibitMapping && !state.isLast())
        state.updatePolicyMappingState(skipCertsLimit(state.position, constraints.inhibitPolicyMapping));
    return 0;
}

int NUVValPKIXCert::validateCertificatePolicies(NUVChainState& state) {
    NUV_TRACE_SCOPE("validateCertificatePolicies");
    int status = applyInhibitAnyPolicy(state);
    bool anyPolicyHonoured = false;
    // Read even after 575061, so that an unreadable identifier still throws.
    NUVCertPolicySet policies = certificatePolicySet(state, anyPolicyHonoured);
    if (status != 0) return status;
    if (state.mappingAllowed()) unionMap(state.userConstrainedPolicySet, state.policyMappings);
    // The trust anchor is an input to the path, so its own policies do not
    // restrict the ones its path shares.
    substituteMap(state.validPolicySet, state.policyMappings);
    if (state.position > 1 && !anyPolicyHonoured) state.validPolicySet.intersectWith(policies);
    if (state.explicitPolicyRequired() && (policies.isEmpty() || state.validPolicySet.isEmpty()))
        return NUVVAL_ERR_EXPLICIT_POLICY_REQUIRED;
    if (!getExtension(NUV_EXT_CERTIFICATE_POLICIES).critical) return 0;
    return state.userConstrainedPolicySet.intersectWith(policies) ? 0 : NUVVAL_ERR_NO_ACCEPTABLE_POLICY;
}

int NUVValPKIXCert::applyInhibitAnyPolicy(NUVChainState& state) {
    auto inhibit = getExtensionAs<NUVASNXinhibitAnyPolicy>(NUV_EXT_INHIBIT_ANY_POLICY);
    if (inhibit.value == nullptr) return 0;
    if (!inhibit.critical) return NUVVAL_ERR_INHIBITANYPOLICY_NOT_CRITICAL;
    // The limit compares unsigned, so the first one replaces the initial -1
    // and a later one can only lower it.
    uint64_t limit = skipCertsLimit(state.position, *inhibit.value);
    if (limit < static_cast<uint64_t>(state.inhibitAnyPolicyIndex))
        state.inhibitAnyPolicyIndex = static_cast<int64_t>(limit);
    return 0;
}

// A later entry undoes an earlier one: (P, anyPolicy) leaves every policy,
// (anyPolicy, P) only P.
NUVCertPolicySet NUVValPKIXCert::certificatePolicySet(const NUVChainState& state, bool& anyPolicyHonoured) {
    NUVCertPolicySet policies(false);
    anyPolicyHonoured = false;
    auto extension = getExtensionAs<PolicyEntries>(NUV_EXT_CERTIFICATE_POLICIES);
    if (extension.value == nullptr) return policies;
    const PolicyEntries& entries = *extension.value;
    for (unsigned int i = 0; i < entries.size(); ++i) {
        const NUVASNObjectID& identifier = entries.at(i)->policyIdentifier;
        if (!isAnyPolicy(identifier)) {
            policies.insert(NUVCertPolicy(identifier));
        } else if (state.anyPolicyHonoured()) {
            policies.elements.clear();
            policies.universal = true;
            anyPolicyHonoured = true;
        }
    }
    return policies;
}

int NUVValPKIXCert::validatePolicyMappings(NUVChainState& state) {
    NUV_TRACE_SCOPE("validatePolicyMappings");
    auto extension = getExtensionAs<PolicyMappings>(NUV_EXT_POLICY_MAPPINGS);
    if (extension.critical) return NUVVAL_ERR_POLICYMAPPINGS_CRITICAL;
    state.policyMappings.clear();
    if (extension.value == nullptr) return 0;
    const PolicyMappings& mappings = *extension.value;
    bool allowed = state.mappingAllowed();
    for (unsigned int i = 0; i < mappings.size(); ++i) {
        const NUVASNPolicyMapping& mapping = *mappings.at(i);
        // No policy may be mapped to or from anyPolicy (RFC 5280 section
        // 4.2.1.5): such a mapping would let a path claim every policy.
        if (isAnyPolicy(mapping.issuerDomainPolicy) || isAnyPolicy(mapping.subjectDomainPolicy))
            NUV_THROW(NUVASNException, NUVASN_ERR_NOT_ALLOWED, "");
        NUVCertPolicy issuerPolicy(mapping.issuerDomainPolicy);
        NUVCertPolicy subjectPolicy(mapping.subjectDomainPolicy);
        // Where mapping is inhibited, a mapped policy ends its path.
        if (!allowed)
            state.validPolicySet.elements.erase(issuerPolicy);
        else
            state.policyMappings.try_emplace(issuerPolicy, false).first->second.insert(subjectPolicy);
    }
    return 0;
}
