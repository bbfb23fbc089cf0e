/*
 * Builds a sequence from two registered children, accessMethod first and accessLocation second.
 */
#include "x509/nuvasnaccessdescription.h"

NUVASNAccessDescription::NUVASNAccessDescription(NUVASNSecurityType security)
    : NUVASNSequence(security), accessMethod(security), accessLocation(security) {
    register_child(&accessMethod);
    register_child(&accessLocation);
}
