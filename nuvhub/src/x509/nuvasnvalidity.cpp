/*
 * Describes a validity period as its start followed by its end.
 */
#include "x509/nuvasnvalidity.h"

NUVASNValidity::NUVASNValidity(NUVASNSecurityType security)
    : NUVASNSequence(security), notBefore(security), notAfter(security) {
    register_child(&notBefore);
    register_child(&notAfter);
}
