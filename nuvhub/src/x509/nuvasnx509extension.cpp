/*
 * Describes an extension as an identifier, a critical flag that reads as false when left out, and
 * an octet string. The contents of that string are an encoding of their own, decoded on request
 * into an object that the caller chooses.
 */
#include "x509/nuvasnx509extension.h"

NUVASNx509Extension::NUVASNx509Extension(NUVASNSecurityType security)
    : NUVASNSequence(security), extnID(security), critical(security), extnValue(security) {
    critical.set_default_value(false);
    register_child(&extnID);
    register_child(&critical);
    register_child(&extnValue);
}

bool NUVASNx509Extension::is_critical() const {
    bool value = false;
    return critical.get_value(value) == 0 && value;
}

int NUVASNx509Extension::decode_value_into(NUVASNObject& target) const {
    const unsigned char* bytes = nullptr;
    unsigned int length = 0;
    int rc = extnValue.get_value(bytes, length);
    if (rc != 0) return rc;
    NUVASNCBuffer cursor(bytes, length);
    rc = NUVASNObject::read_within(target, cursor, extnValue.content().store());
    if (rc != 0) return rc;
    // The contents must be one element and nothing more. Even when trailing bytes are reported,
    // the target keeps what was decoded.
    return cursor.length == 0 ? 0 : NUVASN_ERR_TRAILING;
}
