#include "asnbase/nuvasncomposite.h"

#include <algorithm>

NUVASNComposite::NUVASNComposite(NUVASNSecurityType security, uint32_t tag, uint8_t cls)
    : NUVASNObject(security, tag, cls) {}

// Members belong to the derived class (or to a list, which deletes them
// itself); the composite only forgets them.
NUVASNComposite::~NUVASNComposite() = default;

// A deep check runs each member's own check first, but the result comes from is_valid(), not from
// the members' return codes.
int NUVASNComposite::check_valid(bool deep) {
    if (deep)
        for (NUVASNObject* child : children_)
            if (child) child->check_valid(true);
    return NUVASNObject::check_valid(deep);
}

// Goes down the whole tree, so the next write() encodes every level anew.
void NUVASNComposite::invalidate_encoding() {
    NUVASNObject::invalidate_encoding();
    for (NUVASNObject* child : children_)
        if (child) child->invalidate_encoding();
}

int NUVASNComposite::emptyi() {
    for (NUVASNObject* child : children_)
        if (child) child->empty();
    return 0;
}

// Emptying every member has dropped their encodings: only the composite's
// own is left to drop, where invalidate_encoding() would walk the members
// again (and a decode empties each level of a structure in turn).
void NUVASNComposite::empty() {
    emptyi();
    clear_state();
    NUVASNObject::invalidate_encoding();
}

unsigned int NUVASNComposite::get_child_count() const { return static_cast<unsigned int>(children_.size()); }
bool NUVASNComposite::encoding_primitive_permitted() const { return false; }
bool NUVASNComposite::encoding_constructed_permitted() const { return true; }
bool NUVASNComposite::is_constructed() const { return true; }
bool NUVASNComposite::should_generate_constructed() const { return true; }

// Members that still carry a mark hold marked members of their own, which
// are settled in turn; unmarked members have none. Members that another
// owner holds (entries shared between lists) are not this composite's to
// settle, and other threads may read them.
void NUVASNComposite::note_encoded() {
    for (NUVASNObject* child : children_) {
        if (child == nullptr || child->holder_ != this || !child->memberChanged_) continue;
        child->memberChanged_ = false;
        child->note_encoded();
    }
}

// Filling in a member is enough to make the composite present, without setting its own flag.
bool NUVASNComposite::is_present() const {
    if (NUVASNObject::is_present()) return true;
    return std::any_of(children_.begin(), children_.end(),
                       [](const NUVASNObject* child) { return child && child->is_present(); });
}

// An absent member is fine if it is optional or has a default; any other must be valid. A
// composite without members is valid.
bool NUVASNComposite::is_valid() const {
    return std::all_of(children_.begin(), children_.end(), [](const NUVASNObject* child) {
        if (child == nullptr) return true;
        if (!child->is_present() && (child->is_optional() || child->is_defaultable())) return true;
        return child->is_valid();
    });
}

void NUVASNComposite::display(std::ostream& out) const {
    out << getRTTI() << " {";
    const char* separator = " ";
    for (const NUVASNObject* child : children_) {
        if (child == nullptr || !child->is_present()) continue;
        out << separator;
        child->display(out);
        separator = ", ";
    }
    out << " }";
}

const char* NUVASNComposite::getRTTI() const { return "NUVASNComposite"; }

// The members first: replacing a list's elements drops the cached
// encodings that the composite's own state then restores.
int NUVASNComposite::copy_from(const NUVASNObject& from) {
    const auto& other = static_cast<const NUVASNComposite&>(from);
    int rc = copy_members(other);
    if (rc != 0) {
        empty();
        return rc;
    }
    copy_state(from);
    emptyPermitted_ = other.emptyPermitted_;
    return 0;
}

// Members are paired by position, so both sides need the same number and the same null places.
int NUVASNComposite::copy_members(const NUVASNComposite& from) {
    if (children_.size() != from.children_.size()) return NUVASN_ERR_NOT_ALLOWED;
    for (size_t i = 0; i < children_.size(); ++i) {
        if ((children_[i] == nullptr) != (from.children_[i] == nullptr)) return NUVASN_ERR_NOT_ALLOWED;
        if (children_[i] == nullptr) continue;
        int rc = children_[i]->copy_value(*from.children_[i]);
        if (rc != 0) return rc;
    }
    return 0;
}

int NUVASNComposite::register_child(NUVASNObject* child) {
    if (child == nullptr) return NUVASN_ERR_NOT_ALLOWED;
    children_.push_back(child);
    adopt(child);
    return 0;
}

int NUVASNComposite::register_child_before(NUVASNObject* child) {
    if (child == nullptr) return NUVASN_ERR_NOT_ALLOWED;
    children_.insert(children_.begin(), child);
    adopt(child);
    return 0;
}

// A structure's constructor registers its members before it holds any
// encoding, and a list registers its elements as it decodes or copies,
// after dropping its own: the test keeps either from walking its holders.
void NUVASNComposite::adopt(NUVASNObject* child) {
    child->holder_ = this;
    if (encodingValid_) NUVASNObject::invalidate_encoding();
}

bool NUVASNComposite::get_empty_permitted() const { return emptyPermitted_; }
void NUVASNComposite::set_empty_permitted(bool permitted) { emptyPermitted_ = permitted; }

NUVASNObject* NUVASNComposite::get_child(unsigned int index) {
    return index < children_.size() ? children_[index] : nullptr;
}

const NUVASNObject* NUVASNComposite::get_child(unsigned int index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

// Writes the members in order. On an error out may already hold earlier members, so the caller
// should drop it, as NUVASNObject::write() does with its local buffer.
int NUVASNComposite::encode_children(NUVASNBuffer& out) const {
    unsigned int written = 0;
    for (const NUVASNObject* child : children_) {
        if (child == nullptr) continue;
        if (!child->is_present() && (child->is_optional() || child->is_defaultable())) continue;
        // DER leaves out a member that equals its default, even if it was set explicitly.
        if (child->is_defaultable() && child->is_default_value()) continue;
        // An absent member that is neither optional nor defaultable gets this far, and fails here
        // unless it counts as valid.
        if (!child->is_valid()) return NUVASN_ERR_INVALID;
        int rc = child->write(out);
        if (rc != 0) return rc;
        ++written;
    }
    // With two optional members, both absent, nothing is written; that is an error unless
    // set_empty_permitted(true) was called.
    if (written == 0 && !get_empty_permitted()) return NUVASN_ERR_INVALID;
    return 0;
}
