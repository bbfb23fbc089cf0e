// A constructed value: its members are registered children, held by the
// derived class by value (or, for lists, created by the list itself).
#ifndef NUVASNCOMPOSITE_H
#define NUVASNCOMPOSITE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "nuvasnobject.h"
#include "nuvasnsmallvector.h"

class NUVASNComposite : public NUVASNObject {
public:
    NUVASNComposite(NUVASNSecurityType security, uint32_t tag, uint8_t cls = NUVASN_CLASS_UNIVERSAL);
    ~NUVASNComposite() override;

    int check_valid(bool deep) override;
    void invalidate_encoding() override;
    int emptyi() override;
    void empty() override;
    unsigned int get_child_count() const override;
    bool encoding_primitive_permitted() const override;
    bool encoding_constructed_permitted() const override;
    bool is_constructed() const override;
    bool should_generate_constructed() const override;
    // Present when decoded, or when a member has been given a value.
    bool is_present() const override;
    // Valid when every member that must be there holds a valid value.
    bool is_valid() const override;
    void display(std::ostream& out) const override;
    const char* getRTTI() const override;

    int copy_from(const NUVASNObject& from) override;

    // Appends a member at the end of the child array; ownership stays with
    // the caller, and the member's changes reach this composite.
    virtual int register_child(NUVASNObject* child);
    // Inserts a member at the front of the child array.
    virtual int register_child_before(NUVASNObject* child);
    virtual bool get_empty_permitted() const;
    virtual void set_empty_permitted(bool permitted);

    // Member i, or null when there is none; of a const composite, only to
    // be read.
    NUVASNObject* get_child(unsigned int index);
    const NUVASNObject* get_child(unsigned int index) const;

protected:
    // Gives each member the value of the same member of `from`.
    virtual int copy_members(const NUVASNComposite& from);
    // Writes the members present, in registration order, skipping absent
    // OPTIONAL members and DEFAULT members that hold their default.
    int encode_children(NUVASNBuffer& out) const;
    // Makes a member's changes no longer reach this composite, for a
    // member that another owner takes over unchanged.
    static void release_child(NUVASNObject& child) { child.holder_ = nullptr; }
    // Appends a member that is about to receive the value this composite
    // holds already: the cached encoding still covers it.
    void register_covered_child(NUVASNObject* child) {
        children_.push_back(child);
        child->holder_ = this;
    }
    // copy_members from a composite of the very value this one holds, into
    // members registered with register_covered_child: the cached encoding
    // stays valid, and no structure that holds this one is marked.
    int copy_members_of_same_value(const NUVASNComposite& from) {
        const bool marked = memberChanged_;
        memberChanged_ = true;
        const int rc = copy_members(from);
        memberChanged_ = marked;
        return rc;
    }

    // The raw child array. Lists reach it directly; the coders walk it rather
    // than the virtual get_child_count, which a tagging wrapper answers for
    // its inner value.
    NUVASNSmallVector<NUVASNObject*, 6> children_;
    bool emptyPermitted_ = true;

private:
    // Settles the marks of the members: each is now covered by this
    // composite's cached encoding.
    void note_encoded() override;
    // Takes a new member: a cached encoding no longer covers all of them.
    void adopt(NUVASNObject* child);
};

#endif
