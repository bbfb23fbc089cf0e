#include "asnbase/nuvasnany.h"

#include "asnbase/nuvasnboolean.h"
#include "asnbase/nuvasngeneralizedtime.h"
#include "asnbase/nuvasnutctime.h"

namespace {
// The universal types that DER encodes constructed: EXTERNAL, EMBEDDED PDV,
// SEQUENCE, SET and CHARACTER STRING. Every other one, the string types
// among them, is primitive.
bool constructed_type(uint32_t tag) { return tag == 8 || tag == 11 || tag == 16 || tag == 17 || tag == 29; }

template <class T>
int read_as(NUVASNCBuffer element) {
    T value(0);
    return value.read(element);
}

// The primitive universal types whose DER contents are narrower than BER's
// are checked by their own classes.
int check_contents(const NUVASNCBuffer& element, uint32_t tag) {
    switch (tag) {
    case 1: return read_as<NUVASNBoolean>(element);
    case 23: return read_as<NUVASNUTCTime>(element);
    case 24: return read_as<NUVASNGeneralizedTime>(element);
    default: return 0;
    }
}
}  // namespace

NUVASNAny::NUVASNAny(NUVASNSecurityType security) : NUVASNObject(security, 0) {}

// ANY keeps the whole element; it is coded by read() and write() directly.
int NUVASNAny::decode_value(NUVASNCBuffer&, unsigned int) { return NUVASN_ERR_POLYMORPHIC; }

int NUVASNAny::encode_value(NUVASNBuffer& out) const {
    if (!valid_) return NUVASN_ERR_INVALID;
    NUVASNCBuffer element(element_.data(), static_cast<uint32_t>(element_.size()));
    NUVASNHeader header;
    // The stored bytes include the header, which must be skipped to leave the contents: 04 02 AA
    // BB gives AA BB.
    if (NUVASNHeader::parse(element, header) != 0) return NUVASN_ERR_INVALID;
    element.advance(header.headerLength);
    out.append(element);
    return 0;
}

int NUVASNAny::emptyi() {
    element_.clear();
    return 0;
}

bool NUVASNAny::is_polymorphic() const { return true; }
bool NUVASNAny::is_constructed() const { return elementConstructed_; }
bool NUVASNAny::is_encoding_valid() const { return valid_ && encodingCurrent_; }

void NUVASNAny::invalidate_encoding() {
    NUVASNObject::invalidate_encoding();
    encodingCurrent_ = false;
}

// An element of any type is taken whole, once it is known to be DER.
int NUVASNAny::read(NUVASNCBuffer& cursor) {
    NUVASNHeader header;
    int rc = NUVASNHeader::parse(cursor, header);
    if (rc != 0) return rc;
    if (!matches(header.cls, header.constructed, header.tag)) return NUVASN_ERR_TAG;
    uint32_t total = header.headerLength + header.length;
    rc = check_der(NUVASNCBuffer(cursor.data, total), header);
    if (rc != 0) return rc;
    empty();
    keep_bytes(element_, cursor.data, total);
    elementClass_ = header.cls;
    elementTag_ = header.tag;
    elementConstructed_ = header.constructed;
    present_ = true;
    valid_ = true;
    encodingCurrent_ = true;
    cursor.advance(total);
    return 0;
}

int NUVASNAny::copy_from(const NUVASNObject& from) {
    copy_state(from);
    const auto& other = static_cast<const NUVASNAny&>(from);
    element_ = other.element_;
    elementClass_ = other.elementClass_;
    elementTag_ = other.elementTag_;
    elementConstructed_ = other.elementConstructed_;
    restricted_ = other.restricted_;
    encodingCurrent_ = other.encodingCurrent_;
    return 0;
}

int NUVASNAny::write(NUVASNBuffer& out) const {
    if (!valid_) return NUVASN_ERR_INVALID;
    out.append(element_.data(), element_.size());
    return 0;
}

// The contents of a constructed element, of whatever class, are complete
// elements one after the other.
int NUVASNAny::check_der(const NUVASNCBuffer& element, const NUVASNHeader& header) {
    NUVASNDepthGuard depth;
    if (depth.too_deep()) return NUVASN_ERR_TOO_DEEP;
    const bool universal = header.cls == NUVASN_CLASS_UNIVERSAL;
    if (!header.constructed) return universal ? check_contents(element, header.tag) : 0;
    if (universal && !constructed_type(header.tag)) return NUVASN_ERR_CONSTRUCTED;
    NUVASNCBuffer contents(element.data + header.headerLength, header.length);
    while (contents.length != 0) {
        NUVASNHeader inner;
        int rc = NUVASNHeader::parse(contents, inner);
        if (rc != 0) return rc;
        const uint32_t total = inner.headerLength + inner.length;
        rc = check_der(NUVASNCBuffer(contents.data, total), inner);
        if (rc != 0) return rc;
        contents.advance(total);
    }
    return 0;
}

bool NUVASNAny::matches(uint8_t cls, bool, uint32_t tag) const {
    // The constructed bit is ignored: with context tag 0 expected, both 0x80 and 0xA0 match.
    return !restricted_ || (cls == class_ && tag == tag_);
}

void NUVASNAny::set_expected(uint8_t cls, uint32_t tag) {
    restricted_ = true;
    class_ = cls;
    tag_ = tag;
}

NUVASNCBuffer NUVASNAny::get_encoding() const { return get_value(); }

const char* NUVASNAny::getRTTI() const { return "NUVASNAny"; }

NUVASNCBuffer NUVASNAny::get_value() const {
    return NUVASNCBuffer(element_.data(), static_cast<uint32_t>(element_.size()));
}

int NUVASNAny::set_value(const NUVASNCBuffer& element) {
    NUVASNCBuffer cursor = element;
    // Reading into a scratch object keeps this one unchanged on failure, also when octets follow
    // the element, as in 05 00 00.
    NUVASNAny scratch(security_);
    if (restricted_) scratch.set_expected(class_, tag_);
    int rc = scratch.read(cursor);
    if (rc != 0) return rc;
    if (cursor.length != 0) return NUVASN_ERR_TRAILING;
    element_ = scratch.element_;
    elementClass_ = scratch.elementClass_;
    elementTag_ = scratch.elementTag_;
    elementConstructed_ = scratch.elementConstructed_;
    mark_assigned();
    return 0;
}

int NUVASNAny::decode_as(NUVASNObject& target) const {
    if (!valid_) return NUVASN_ERR_INVALID;
    NUVASNCBuffer cursor = get_value();
    int rc = read_within(target, cursor, element_.store());
    if (rc != 0) return rc;
    // The target has already been decoded when trailing octets are reported, so callers must go by
    // the return code.
    return cursor.length == 0 ? 0 : NUVASN_ERR_TRAILING;
}
