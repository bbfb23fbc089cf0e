/*
 * Describes a policy qualifier as an identifier and a value that may be left out.
 */
#include "x509/nuvasnpolicyqualifierinfo.h"

NUVASNPolicyQualifierInfo::NUVASNPolicyQualifierInfo(NUVASNSecurityType security)
    : NUVASNSequence(security), policyQualifierId(security), qualifier(security) {
    qualifier.set_optional(true);
    register_child(&policyQualifierId);
    register_child(&qualifier);
}
