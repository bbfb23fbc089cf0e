#include "asnbase/nuvasnprimitive.h"

#include <iomanip>

NUVASNPrimitive::NUVASNPrimitive(NUVASNSecurityType security, uint32_t tag) : NUVASNObject(security, tag) {}

int NUVASNPrimitive::decode_value(NUVASNCBuffer& cursor, unsigned int length) {
    // The length is checked before accepts reads the octets; a refused value leaves the content
    // and the cursor as they were.
    if (length > cursor.length) return NUVASN_ERR_TRUNCATED;
    if (!accepts(cursor.data, length)) return NUVASN_ERR_BAD_VALUE;
    keep_bytes(content_, cursor.data, length);
    cursor.advance(length);
    valid_ = true;
    return 0;
}

// Nearly every member has no default, and those that have one were given
// the same by their constructors: the default is copied only when one of
// the two has one.
int NUVASNPrimitive::copy_from(const NUVASNObject& from) {
    copy_state(from);
    const auto& other = static_cast<const NUVASNPrimitive&>(from);
    content_ = other.content_;
    if (defaultable_ || other.defaultable_) {
        defaultContent_ = other.defaultContent_;
        defaultable_ = other.defaultable_;
    }
    return 0;
}

int NUVASNPrimitive::encode_value(NUVASNBuffer& out) const {
    if (!valid_) return NUVASN_ERR_INVALID;
    out.append(content_.data(), content_.size());
    return 0;
}

// The default value makes the member valid without making it present: a
// DEFAULT member holding its default is not encoded.
int NUVASNPrimitive::set_default_value() {
    if (!defaultable_) return NUVASN_ERR_NOT_ALLOWED;
    content_ = defaultContent_;
    valid_ = true;
    invalidate_encoding();
    return 0;
}

int NUVASNPrimitive::emptyi() {
    content_.clear();
    return 0;
}

bool NUVASNPrimitive::is_defaultable() const { return defaultable_; }

// Compares octets, so a value explicitly set to the default counts as the default too.
bool NUVASNPrimitive::is_default_value() const { return defaultable_ && valid_ && content_ == defaultContent_; }

void NUVASNPrimitive::display(std::ostream& out) const {
    out << getRTTI() << " ";
    std::ios_base::fmtflags flags = out.flags();
    // The field width lapses after each number and is set again for every octet; the cast makes
    // the octet print as a number, 0A as 0a, not as a character.
    for (unsigned char b : content_) out << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(b);
    out.flags(flags);
}

int NUVASNPrimitive::set_content(const unsigned char* bytes, size_t n) {
    // A null pointer is allowed only for empty content, and the size limit lets the length fit the
    // 32-bit count that getters return.
    if (n > 0xFFFFFFFFu || (n > 0 && bytes == nullptr)) return NUVASN_ERR_BAD_VALUE;
    if (!accepts(bytes, n)) return NUVASN_ERR_BAD_VALUE;
    content_.assign(bytes, bytes + n);
    mark_assigned();
    return 0;
}

void NUVASNPrimitive::set_default_content(const unsigned char* bytes, size_t n) {
    defaultContent_.assign(bytes, bytes + n);
    defaultable_ = true;
    if (!present_) set_default_value();
}
