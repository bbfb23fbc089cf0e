/*
 * Sets up a sequence of a flag that defaults to false, then an optional path length.
 */
#include "x509/nuvasnxbasicconstraints.h"

NUVASNXBasicConstraints::NUVASNXBasicConstraints(NUVASNSecurityType security)
    : NUVASNSequence(security), cA(security), pathLenConstraint(security) {
    cA.set_default_value(false);
    pathLenConstraint.set_optional(true);
    register_child(&cA);
    register_child(&pathLenConstraint);
}
