/*
 * Builds a sequence of algorithm and then parameters, which is optional and may be absent.
 */
#include "x509/nuvasnalgorithmid.h"

NUVASNAlgorithmID::NUVASNAlgorithmID(NUVASNSecurityType security)
    : NUVASNSequence(security), algorithm(security), parameters(security) {
    parameters.set_optional(true);
    register_child(&algorithm);
    register_child(&parameters);
}
