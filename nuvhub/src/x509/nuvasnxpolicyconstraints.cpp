/*
 * Sets up a sequence of two optional members under context tags 0 and 1, so that a value holding
 * just one still shows which limit it sets.
 */
#include "x509/nuvasnxpolicyconstraints.h"

NUVASNXPolicyConstraints::NUVASNXPolicyConstraints(NUVASNSecurityType security)
    : NUVASNSequence(security), requireExplicitPolicy(security), inhibitPolicyMapping(security) {
    requireExplicitPolicy.set_tag(0);
    requireExplicitPolicy.set_class(NUVASN_CLASS_CONTEXT);
    requireExplicitPolicy.set_optional(true);
    inhibitPolicyMapping.set_tag(1);
    inhibitPolicyMapping.set_class(NUVASN_CLASS_CONTEXT);
    inhibitPolicyMapping.set_optional(true);
    register_child(&requireExplicitPolicy);
    register_child(&inhibitPolicyMapping);
}
