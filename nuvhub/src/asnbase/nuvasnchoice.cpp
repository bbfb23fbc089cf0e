#include "asnbase/nuvasnchoice.h"

NUVASNChoice::NUVASNChoice(NUVASNSecurityType security) : NUVASNComposite(security, 0) {}

// A CHOICE is never coded under an identifier of its own: read() and
// write() hand the element to the alternative.
int NUVASNChoice::decode_value(NUVASNCBuffer&, unsigned int) { return NUVASN_ERR_POLYMORPHIC; }

int NUVASNChoice::encode_value(NUVASNBuffer& out) const {
    const NUVASNObject* alternative = get_selected();
    return alternative ? alternative->encode_value(out) : NUVASN_ERR_INVALID;
}

int NUVASNChoice::check_valid(bool deep) {
    NUVASNObject* alternative = get_selected();
    if (alternative == nullptr) return NUVASN_ERR_INVALID;
    return alternative->check_valid(deep);
}

int NUVASNChoice::emptyi() {
    NUVASNComposite::emptyi();
    selected_ = -1;
    return 0;
}

bool NUVASNChoice::is_polymorphic() const { return true; }

bool NUVASNChoice::is_constructed() const {
    const NUVASNObject* alternative = get_selected();
    return alternative && alternative->is_constructed();
}

bool NUVASNChoice::is_encoding_valid() const {
    const NUVASNObject* alternative = get_selected();
    return alternative && alternative->is_encoding_valid();
}

bool NUVASNChoice::is_valid() const {
    const NUVASNObject* alternative = get_selected();
    return alternative && alternative->is_valid();
}

int NUVASNChoice::read(NUVASNCBuffer& cursor) {
    NUVASNHeader header;
    int rc = NUVASNHeader::parse(cursor, header);
    if (rc != 0) return rc;
    // The header is parsed only to look at the identifier, and the cursor has not moved. A
    // malformed header returns before this point and keeps the old value; later failures leave
    // nothing selected.
    empty();
    for (size_t i = 0; i < children_.size(); ++i) {
        NUVASNObject* alternative = children_[i];
        // Alternatives are tried in the order they were registered and the first match wins, so
        // two of them should not share an identifier.
        if (alternative == nullptr || !alternative->matches(header.cls, header.constructed, header.tag)) continue;
        rc = alternative->read(cursor);
        if (rc != 0) return rc;
        // Selected only after the alternative has read its element in full.
        selected_ = static_cast<int>(i);
        present_ = true;
        return 0;
    }
    return NUVASN_ERR_TAG;
}

int NUVASNChoice::copy_from(const NUVASNObject& from) {
    int rc = NUVASNComposite::copy_from(from);
    selected_ = rc == 0 ? static_cast<const NUVASNChoice&>(from).selected_ : -1;
    return rc;
}

int NUVASNChoice::write(NUVASNBuffer& out) const {
    const NUVASNObject* alternative = get_selected();
    return alternative ? alternative->write(out) : NUVASN_ERR_INVALID;
}

// An alternative may itself be a choice, in which case this asks its alternatives in turn.
bool NUVASNChoice::matches(uint8_t cls, bool constructed, uint32_t tag) const {
    for (const NUVASNObject* alternative : children_)
        if (alternative && alternative->matches(cls, constructed, tag)) return true;
    return false;
}

NUVASNCBuffer NUVASNChoice::get_encoding() const {
    const NUVASNObject* alternative = get_selected();
    return alternative ? alternative->get_encoding() : NUVASNCBuffer();
}

const char* NUVASNChoice::getRTTI() const { return "NUVASNChoice"; }

// Keeps the cached encoding, unlike set_tag(): write() uses the alternative's tag, not this one.
void NUVASNChoice::set_tag_unchecked(uint32_t tag) { tag_ = tag; }

// Selecting the current alternative again keeps its value; any other index first empties all
// alternatives, so no old value lingers. -1 deselects. With three alternatives -1 to 2 are taken
// and 3 gives NUVASN_ERR_NO_ELEMENT.
int NUVASNChoice::select(int index) {
    if (index < -1 || index >= static_cast<int>(children_.size())) return NUVASN_ERR_NO_ELEMENT;
    if (index != selected_) {
        for (NUVASNObject* alternative : children_)
            if (alternative) alternative->empty();
    }
    selected_ = index;
    present_ = index >= 0;
    invalidate_encoding();
    return 0;
}

NUVASNObject* NUVASNChoice::get_selected() { return selected_ >= 0 ? get_child(selected_) : nullptr; }
const NUVASNObject* NUVASNChoice::get_selected() const { return selected_ >= 0 ? get_child(selected_) : nullptr; }
