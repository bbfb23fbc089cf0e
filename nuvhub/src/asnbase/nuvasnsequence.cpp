/*
 * Decodes and encodes an ordered list of child objects. decode_value walks the children in
 * registration order and hands each to decode_member, which reads the child or treats it as
 * absent; after the last child the content must be used up.
 */
#include "asnbase/nuvasnsequence.h"

#include <algorithm>

NUVASNSequence::NUVASNSequence(NUVASNSecurityType security, uint32_t tag, uint8_t cls)
    : NUVASNComposite(security, tag, cls) {}

int NUVASNSequence::decode_value(NUVASNCBuffer& cursor, unsigned int length) {
    // Work goes on in a copy, so the caller's cursor moves only when the whole sequence has
    // decoded.
    NUVASNCBuffer work = cursor;
    if (!indefinite_) work.set_length(length);
    for (NUVASNObject* child : children_) {
        if (child == nullptr) continue;
        bool atEnd = indefinite_ ? NUVASNCBuffer::check_EOC(work) : work.length == 0;
        int rc = decode_member(child, work, atEnd);
        if (rc != 0) return rc;
    }
    // A value that may not be empty, such as an explicit tag, must carry a
    // member: a defaultable one may not be left out inside it.
    if (!get_empty_permitted() && std::none_of(children_.begin(), children_.end(), [](const NUVASNObject* child) {
            return child && child->is_present();
        }))
        return NUVASN_ERR_MISSING;
    if (indefinite_) {
        if (!NUVASNCBuffer::check_EOC(work)) return NUVASN_ERR_TRAILING;
    } else {
        if (work.length != 0) return NUVASN_ERR_TRAILING;
        // The copy was cut down to this value's length; this gives it back what follows. With 20
        // octets available and a length of 12, 8 remain.
        work.set_length(cursor.length - length);
    }
    cursor = work;
    return 0;
}

int NUVASNSequence::decode_member(NUVASNObject* child, NUVASNCBuffer& cursor, bool atEnd) {
    bool mayBeAbsent = child->is_optional() || child->is_defaultable();
    if (!atEnd) {
        NUVASNHeader next;
        int rc = NUVASNHeader::parse(cursor, next);
        if (rc != 0) return rc;
        // On a mismatch the element is not consumed, so an absent optional or default child leaves
        // it to be tried against the next one.
        if (child->matches(next.cls, next.constructed, next.tag)) return child->read(cursor);
    }
    if (!mayBeAbsent) return atEnd ? NUVASN_ERR_MISSING : NUVASN_ERR_TAG;
    // Emptying comes first so that nothing from an earlier decode survives, and so that it cannot
    // wipe the default set next.
    child->empty();
    if (child->is_defaultable()) child->set_default_value();
    return 0;
}

int NUVASNSequence::encode_value(NUVASNBuffer& out) const { return encode_children(out); }

const char* NUVASNSequence::getRTTI() const { return "NUVASNSequence"; }
