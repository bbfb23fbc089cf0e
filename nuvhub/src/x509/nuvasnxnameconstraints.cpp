/*
 * Sets up a sequence of two optional subtree lists; context tags 0 and 1 tell which one is there
 * when the other is left out.
 */
#include "x509/nuvasnxnameconstraints.h"

NUVASNXNameConstraints::NUVASNXNameConstraints(NUVASNSecurityType security)
    : NUVASNSequence(security), permittedSubtrees(security), excludedSubtrees(security) {
    permittedSubtrees.set_tag(0);
    permittedSubtrees.set_class(NUVASN_CLASS_CONTEXT);
    permittedSubtrees.set_optional(true);
    excludedSubtrees.set_tag(1);
    excludedSubtrees.set_class(NUVASN_CLASS_CONTEXT);
    excludedSubtrees.set_optional(true);
    register_child(&permittedSubtrees);
    register_child(&excludedSubtrees);
}
