#include "asnbase/nuvasninteger.h"

#include <algorithm>

#include "asnbase/nuvasnenumerated.h"
#include "asnbase/nuvasnversion.h"

namespace {
// Minimal two's-complement contents of a 64-bit value, at the start of
// `bytes`; returns their count.
size_t encode_long(long value, unsigned char (&bytes)[8]) {
    const auto bits = static_cast<unsigned long>(value);
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * (7 - i)));
    size_t skip = 0;
    while (skip + 1 < 8) {
        bool redundant = (bytes[skip] == 0x00 && (bytes[skip + 1] & 0x80) == 0) ||
                         (bytes[skip] == 0xFF && (bytes[skip + 1] & 0x80) != 0);
        if (!redundant) break;
        ++skip;
    }
    std::copy(bytes + skip, bytes + 8, bytes);
    return 8 - skip;
}
}  // namespace

NUVASNInteger::NUVASNInteger(NUVASNSecurityType security, uint32_t tag) : NUVASNPrimitive(security, tag) {}

// The pointer leads into content_, and redundant leading octets are not removed.
int NUVASNInteger::get_value(const unsigned char*& bytes, unsigned int& length) const {
    if (!valid_) return NUVASN_ERR_INVALID;
    bytes = content_.data();
    length = static_cast<unsigned int>(content_.size());
    return 0;
}

int NUVASNInteger::get_value(long& value) const {
    if (!valid_) return NUVASN_ERR_INVALID;
    // Redundant leading octets are tolerated on input, so strip them before
    // deciding whether the number fits.
    size_t skip = 0;
    while (skip + 1 < content_.size() &&
           ((content_[skip] == 0x00 && (content_[skip + 1] & 0x80) == 0) ||
            (content_[skip] == 0xFF && (content_[skip + 1] & 0x80) != 0)))
        ++skip;
    if (content_.size() - skip > 8) return NUVASN_ERR_RANGE;
    // Starting from the sign fills the upper bits: FF 7F gives -129. accepts() refuses empty
    // contents, so there is an octet to look at.
    unsigned long bits = (content_[skip] & 0x80) ? ~0UL : 0UL;
    for (size_t i = skip; i < content_.size(); ++i) bits = (bits << 8) | content_[i];
    value = static_cast<long>(bits);
    return 0;
}

int NUVASNInteger::set_value(long value) {
    unsigned char bytes[8];
    return set_content(bytes, encode_long(value, bytes));
}

// The octets are passed on as given, without shortening them.
int NUVASNInteger::set_value(const unsigned char* bytes, unsigned int length) { return set_content(bytes, length); }

int NUVASNInteger::set_default_value(long value) {
    unsigned char bytes[8];
    set_default_content(bytes, encode_long(value, bytes));
    return 0;
}

const char* NUVASNInteger::getRTTI() const { return "NUVASNInteger"; }

bool NUVASNInteger::accepts(const unsigned char*, size_t n) const { return n > 0; }

// -1 stands for a value that is missing or does not fit, so a stored -1 cannot be told apart from
// these.
long NUVASNVersion::get_value() const {
    long value = -1;
    if (NUVASNInteger::get_value(value) != 0) return -1;
    return value;
}
