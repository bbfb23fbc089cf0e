/*
 * Builds the RSASSA-PSS parameter sequence: the algorithm identifiers are optional, while salt
 * length and trailer field start with defaults. Registration order is the order in which members
 * are decoded.
 */
#include "nuvasnrsassapssparams.h"

NUVASNRSASSAPSSParams::NUVASNRSASSAPSSParams(NUVASNSecurityType security)
    : NUVASNSequence(security),
      hashAlgorithm(security),
      maskGenAlgorithm(security),
      saltLength(security),
      trailerField(security) {
    hashAlgorithm.set_optional(true);
    maskGenAlgorithm.set_optional(true);
    saltLength.inner.set_default_value(20L);
    trailerField.inner.set_default_value(1L);
    register_child(&hashAlgorithm);
    register_child(&maskGenAlgorithm);
    register_child(&saltLength);
    register_child(&trailerField);
}
