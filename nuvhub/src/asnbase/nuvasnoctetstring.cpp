/*
 * Holds a string of arbitrary octets: accepts admits every content, so the checks left are those
 * of the primitive base. The pointer from get_value refers to content_ and is good only until that
 * changes.
 */
#include "asnbase/nuvasnoctetstring.h"

NUVASNOctetString::NUVASNOctetString(NUVASNSecurityType security, uint32_t tag) : NUVASNPrimitive(security, tag) {}

int NUVASNOctetString::get_value(const unsigned char*& bytes, unsigned int& length) const {
    if (!valid_) return NUVASN_ERR_INVALID;
    bytes = content_.data();
    length = static_cast<unsigned int>(content_.size());
    return 0;
}

int NUVASNOctetString::set_value(const unsigned char* bytes, unsigned int length) { return set_content(bytes, length); }

const char* NUVASNOctetString::getRTTI() const { return "NUVASNOctetString"; }

bool NUVASNOctetString::accepts(const unsigned char*, size_t) const { return true; }
