#include "x509/nuvasncertificatepair.h"

NUVASNCertificatePair::NUVASNCertificatePair(NUVASNSecurityType security)
    : NUVASNSequence(security), forward(security), reverse(security) {
    forward.set_optional(true);
    reverse.set_optional(true);
    register_child(&forward);
    register_child(&reverse);
}
