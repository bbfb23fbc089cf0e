// SEQUENCE OF T: a list that creates, owns and deletes its elements. The
// elements are the composite's registered children, in decoded order.
#ifndef NUVASNSEQUENCEOF_H
#define NUVASNSEQUENCEOF_H

#include "nuvasnsequence.h"

template <class T>
class NUVASNSequenceOf : public NUVASNSequence {
public:
    explicit NUVASNSequenceOf(NUVASNSecurityType security) : NUVASNSequence(security) { set_value_valid(); }
    ~NUVASNSequenceOf() override { NUVASNSequenceOf::emptyi(); }

    // Decodes the contents whose identifier and length read() consumed. The
    // caller's cursor moves only when every element decoded.
    int decode_value(NUVASNCBuffer& cursor, unsigned int length) override {
        NUVASNCBuffer work = cursor;
        empty();
        work.set_length(length);
        while (work.length != 0) {
            T* element = new T(security_);
            int rc = element->read(work);
            if (rc == 0) rc = register_child(element);
            if (rc != 0) {
                delete element;
                return rc;
            }
        }
        if (children_.empty() && !get_empty_permitted()) return NUVASN_ERR_BAD_VALUE;
        check_valid(false);
        work.set_length(cursor.length - length);
        cursor = work;
        return 0;
    }

    int emptyi() override {
        for (NUVASNObject*& element : children_) {
            delete element;
            element = nullptr;
        }
        children_.clear();
        invalidate_encoding();
        return 0;
    }

    // The elements of `from`, copied into new elements of this list.
    int copy_members(const NUVASNComposite& from) override {
        emptyi();
        const auto& other = static_cast<const NUVASNSequenceOf&>(from);
        for (unsigned int i = 0; i < other.size(); ++i) {
            T* element = new T(security_);
            int rc = element->copy_value(*other.at(i));
            if (rc == 0) rc = register_child(element);
            if (rc != 0) {
                delete element;
                return rc;
            }
        }
        return 0;
    }

    // An OPTIONAL list may not be encoded empty.
    int set_optional(bool optional) override {
        if (optional) set_empty_permitted(false);
        return NUVASNObject::set_optional(optional);
    }

    // Removes and deletes element `index`.
    virtual int delete_child(unsigned int index) {
        if (get_child(index) == nullptr) return NUVASN_ERR_NO_ELEMENT;
        NUVASNObject* removed = children_[index];
        children_.erase(children_.begin() + index);
        delete removed;
        invalidate_encoding();
        return 0;
    }

    // Creates a new element at the end of the list; null when refused.
    virtual T* add_child() { return add(false); }
    // Creates a new element at the front of the list; null when refused.
    virtual T* add_child_before() { return add(true); }

    // Element i as T, or null. A const list hands its elements out only to
    // be read: it may be the members another certificate reads too.
    T* at(unsigned int index) { return static_cast<T*>(get_child(index)); }
    const T* at(unsigned int index) const { return static_cast<const T*>(get_child(index)); }
    unsigned int size() const { return static_cast<unsigned int>(children_.size()); }

    const char* getRTTI() const override { return "NUVASNSequenceOf"; }

private:
    T* add(bool front) {
        T* element = new T(security_);
        int rc = front ? register_child_before(element) : register_child(element);
        if (rc != 0) {
            delete element;
            return nullptr;
        }
        invalidate_encoding();
        return element;
    }
};

#endif
