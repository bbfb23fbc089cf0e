/*
 * Describes a subtree of names as a base and two bounds; a minimum left out reads as 0, while a
 * maximum may be absent altogether.
 */
#include "x509/nuvasngeneralsubtree.h"

NUVASNGeneralSubtree::NUVASNGeneralSubtree(NUVASNSecurityType security)
    : NUVASNSequence(security), base(security), minimum(security), maximum(security) {
    minimum.set_tag(0);
    minimum.set_class(NUVASN_CLASS_CONTEXT);
    minimum.set_default_value(0L);
    maximum.set_tag(1);
    maximum.set_class(NUVASN_CLASS_CONTEXT);
    maximum.set_optional(true);
    register_child(&base);
    register_child(&minimum);
    register_child(&maximum);
}
