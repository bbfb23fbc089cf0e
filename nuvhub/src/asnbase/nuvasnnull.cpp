/*
 * Represents the ASN.1 NULL, whose contents are empty: setting it only makes it present.
 */
#include "asnbase/nuvasnnull.h"

NUVASNNull::NUVASNNull(NUVASNSecurityType security) : NUVASNPrimitive(security, 5) {}

int NUVASNNull::set_value() { return set_content(nullptr, 0); }

const char* NUVASNNull::getRTTI() const { return "NUVASNNull"; }

bool NUVASNNull::accepts(const unsigned char*, size_t n) const { return n == 0; }
