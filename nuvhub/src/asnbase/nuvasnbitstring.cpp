/*
 * Holds an ASN.1 BIT STRING as its raw contents: one octet that counts the unused bits, then the
 * bits with the most significant first. set_value() builds that form from plain bytes, and
 * accepts() tells which contents have it. The readers work straight on content_, so the pointer
 * from get_value() points into the object and nothing is copied.
 */
#include "asnbase/nuvasnbitstring.h"

NUVASNBitString::NUVASNBitString(NUVASNSecurityType security, uint32_t tag) : NUVASNPrimitive(security, tag) {}

int NUVASNBitString::get_value(const unsigned char*& bytes, unsigned int& bits) const {
    if (!valid_) return NUVASN_ERR_INVALID;
    bytes = content_.data() + 1;
    bits = bit_count();
    return 0;
}

// For 10 bits n is 2, so contents has 3 octets and contents[0] is 6; the mask 0xFF << 6 then keeps
// the top two bits of the last octet. The caller's bytes must hold n octets.
int NUVASNBitString::set_value(const unsigned char* bytes, unsigned int bits) {
    size_t n = (bits + 7) / 8;
    std::vector<unsigned char> contents(n + 1);
    contents[0] = static_cast<unsigned char>(n * 8 - bits);
    for (size_t i = 0; i < n; ++i) contents[i + 1] = bytes[i];
    // DER: the unused trailing bits are zero.
    if (n > 0) contents[n] &= static_cast<unsigned char>(0xFF << contents[0]);
    return set_content(contents.data(), contents.size());
}

bool NUVASNBitString::get_bit(unsigned int bit) const {
    if (!valid_ || bit >= bit_count()) return false;
    // Bit 0 is the 0x80 bit of the octet after the count; bit 10 is the 0x20 bit of content_[2].
    return (content_[1 + bit / 8] & (0x80 >> (bit % 8))) != 0;
}

unsigned int NUVASNBitString::bit_count() const {
    if (content_.empty()) return 0;
    // Three octets with a count of 6 give 2 * 8 - 6 = 10 bits.
    return static_cast<unsigned int>((content_.size() - 1) * 8 - content_[0]);
}

const char* NUVASNBitString::getRTTI() const { return "NUVASNBitString"; }

// The first octet counts the unused bits of the last one: 0 to 7, and 0
// when there are no further octets.
bool NUVASNBitString::accepts(const unsigned char* bytes, size_t n) const {
    if (n == 0 || bytes[0] > 7) return false;
    return n > 1 || bytes[0] == 0;
}
