/*
 * Sets up a sequence of three members that can each be left out, so context tags 0, 1 and 2 tell
 * which ones an encoding holds. Each member gets its tag and its optional mark before it is
 * registered.
 */
#include "x509/nuvasnxauthoritykeyid.h"

NUVASNXAuthorityKeyID::NUVASNXAuthorityKeyID(NUVASNSecurityType security)
    : NUVASNSequence(security),
      keyIdentifier(security),
      authorityCertIssuer(security),
      authorityCertSerialNumber(security) {
    keyIdentifier.set_tag(0);
    keyIdentifier.set_class(NUVASN_CLASS_CONTEXT);
    keyIdentifier.set_optional(true);
    authorityCertIssuer.set_tag(1);
    authorityCertIssuer.set_class(NUVASN_CLASS_CONTEXT);
    authorityCertIssuer.set_optional(true);
    authorityCertSerialNumber.set_tag(2);
    authorityCertSerialNumber.set_class(NUVASN_CLASS_CONTEXT);
    authorityCertSerialNumber.set_optional(true);
    register_child(&keyIdentifier);
    register_child(&authorityCertIssuer);
    register_child(&authorityCertSerialNumber);
}
