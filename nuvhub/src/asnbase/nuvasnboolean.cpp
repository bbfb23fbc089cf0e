#include "asnbase/nuvasnboolean.h"

NUVASNBoolean::NUVASNBoolean(NUVASNSecurityType security) : NUVASNPrimitive(security, 1) {}

int NUVASNBoolean::get_value(bool& value) const {
    if (!valid_) return NUVASN_ERR_INVALID;
    // Any nonzero octet reads as true, as BER allows; set_value() writes 0xFF, the one form DER
    // has for true.
    value = content_[0] != 0;
    return 0;
}

int NUVASNBoolean::set_value(bool value) {
    unsigned char b = value ? 0xFF : 0x00;
    return set_content(&b, 1);
}

void NUVASNBoolean::set_default_value(bool value) {
    const unsigned char b = value ? 0xFF : 0x00;
    set_default_content(&b, 1);
}

const char* NUVASNBoolean::getRTTI() const { return "NUVASNBoolean"; }

// DER writes TRUE as FF only; any other non-zero octet is TRUE in BER.
bool NUVASNBoolean::accepts(const unsigned char* bytes, size_t n) const {
    return n == 1 && (bytes[0] == 0x00 || bytes[0] == 0xFF);
}
