/*
 * Sets up a sequence of two optional bounds; a lone one is known as the start or the end by its
 * context tag, 0 or 1.
 */
#include "x509/nuvasnxprivatekeyusageperiod.h"

NUVASNXPrivateKeyUsagePeriod::NUVASNXPrivateKeyUsagePeriod(NUVASNSecurityType security)
    : NUVASNSequence(security), notBefore(security), notAfter(security) {
    notBefore.set_tag(0);
    notBefore.set_class(NUVASN_CLASS_CONTEXT);
    notBefore.set_optional(true);
    notAfter.set_tag(1);
    notAfter.set_class(NUVASN_CLASS_CONTEXT);
    notAfter.set_optional(true);
    register_child(&notBefore);
    register_child(&notAfter);
}
