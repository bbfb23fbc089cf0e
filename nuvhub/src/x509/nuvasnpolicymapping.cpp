/*
 * Pairs a policy of the issuer with one of the subject, in that order.
 */
#include "x509/nuvasnpolicymapping.h"

NUVASNPolicyMapping::NUVASNPolicyMapping(NUVASNSecurityType security)
    : NUVASNSequence(security), issuerDomainPolicy(security), subjectDomainPolicy(security) {
    register_child(&issuerDomainPolicy);
    register_child(&subjectDomainPolicy);
}
