/*
 * Describes a policy as its identifier, followed by qualifiers that may be left out.
 */
#include "x509/nuvasnpolicyinformation.h"

NUVASNPolicyInformation::NUVASNPolicyInformation(NUVASNSecurityType security)
    : NUVASNSequence(security), policyIdentifier(security), policyQualifiers(security) {
    policyQualifiers.set_optional(true);
    register_child(&policyIdentifier);
    register_child(&policyQualifiers);
}
