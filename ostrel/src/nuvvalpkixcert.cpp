#include "nuvvalpkixcert.h"

#include "nuvtracescope.h"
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
     NUV_EXT_NAME_CONSTRAINTS, newExtensionValue<NUVASNXNameConstraints>},
    {NUVASNOID::VALUE_PolicyConstraints, NUVASN_OID_COUNT(NUVASNOID::VALUE_PolicyConstraints),
     NUV_EXT_POLICY_CONSTRAINTS, newExtensionValue<NUVASNXPolicyConstraints>},
    {NUVASNOID::VALUE_inhibitAnyPolicy, NUVASN_OID_COUNT(NUVASNOID::VALUE_inhibitAnyPolicy),
     NUV_EXT_INHIBIT_ANY_POLICY, newExtensionValue<NUVASNXinhibitAnyPolicy>},
};
}  // namespace

NUVValPKIXCert::NUVValPKIXCert(NUVASNx509Certificate* cert, NUVValidator* owner) : NUVValCert(cert, owner, false) {
    NUV_TRACE_SCOPE("NUVValPKIXCert::ctor");
    // If this throws, the finished base is destroyed and releases the certificate.
    cacheExtensions(certificate->tbsCertificate.extensions.inner);
}

NUVValPKIXCert::~NUVValPKIXCert() { NUV_TRACE_SCOPE("NUVValPKIXCert::dtor"); }

NUVValExtensionMapping NUVValPKIXCert::mapExtension(const NUVASNx509Extension& extension) {
    NUV_TRACE_SCOPE("mapExtension");
    NUVValExtensionMapping mapping = lookup(extension, kPkixKinds, std::size(kPkixKinds));
    return mapping.factory != nullptr ? mapping : NUVValCert::mapExtension(extension);
}
