#include "asnbase/nuvasnsequence.h"

#include <algorithm>

NUVASNSequence::NUVASNSequence(NUVASNSecurityType security, uint32_t tag, uint8_t cls)
    : NUVASNComposite(security, tag, cls) {}

int NUVASNSequence::decode_value(NUVASNCBuffer& cursor, unsigned int length) {
    NUVASNCBuffer work = cursor;
    work.set_length(length);
    for (NUVASNObject* child : children_) {
        if (child == nullptr) continue;
        int rc = decode_member(child, work);
        if (rc != 0) return rc;
    }
    // A value that may not be empty, such as an explicit tag, must carry a
    // member: a defaultable one may not be left out inside it.
    if (!get_empty_permitted() && std::none_of(children_.begin(), children_.end(), [](const NUVASNObject* child) {
            return child && child->is_present();
        }))
        return NUVASN_ERR_MISSING;
    if (work.length != 0) return NUVASN_ERR_TRAILING;
    work.set_length(cursor.length - length);
    cursor = work;
    return 0;
}

// A member that must be there reads the next element whatever it is, so
// that the refusal says what is wrong with it: its tag or its form.
int NUVASNSequence::decode_member(NUVASNObject* child, NUVASNCBuffer& cursor) {
    const bool mayBeAbsent = child->is_optional() || child->is_defaultable();
    if (cursor.length != 0) {
        NUVASNHeader next;
        int rc = NUVASNHeader::parse(cursor, next);
        if (rc != 0) return rc;
        if (!mayBeAbsent || child->matches(next.cls, next.constructed, next.tag)) return child->read(cursor);
    }
    if (!mayBeAbsent) return NUVASN_ERR_MISSING;
    child->empty();
    if (child->is_defaultable()) child->set_default_value();
    return 0;
}

int NUVASNSequence::encode_value(NUVASNBuffer& out) const { return encode_children(out); }

const char* NUVASNSequence::getRTTI() const { return "NUVASNSequence"; }
