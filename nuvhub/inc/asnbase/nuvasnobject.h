// Root of the ASN.1 object model: every ASN.1 type is a class derived from
// NUVASNObject that decodes itself from DER and encodes itself to DER.
#ifndef NUVASNOBJECT_H
#define NUVASNOBJECT_H

#include <cstdint>
#include <memory>
#include <ostream>
#include <typeinfo>
#include <vector>

#include "nuvasncbuffer.h"
#include "nuvasncontent.h"
#include "nuvasnerrors.h"
#include "nuvasnheader.h"

typedef int NUVASNSecurityType;

class NUVASNObject {
public:
    // Deepest nesting of elements that one decode accepts.
    static constexpr int kMaxDepth = 48;

    NUVASNObject(NUVASNSecurityType security, uint32_t tag, uint8_t cls = NUVASN_CLASS_UNIVERSAL);
    NUVASNObject(const NUVASNObject&) = delete;
    NUVASNObject& operator=(const NUVASNObject&) = delete;

    // Codes the contents octets only; the identifier and length are read and
    // written by read() and write(). decode_value consumes exactly `length`
    // bytes from `cursor`.
    virtual int decode_value(NUVASNCBuffer& cursor, unsigned int length) = 0;
    virtual int encode_value(NUVASNBuffer& out) const = 0;
    // Recomputes whether the object holds a complete value (composites: every
    // mandatory member valid); with `deep`, members check themselves first.
    virtual int check_valid(bool deep);
    // Drops the cached encoding of the object, and of every structure that
    // holds it.
    virtual void invalidate_encoding();
    virtual void invalidate_value();
    virtual void set_value_valid();
    // True when `other` is an object of the same ASN.1 class.
    bool check_type(const NUVASNObject& other) const { return typeid(*this) == typeid(other); }
    // Sets a DEFAULT member to its default value.
    virtual int set_default_value();
    // Appends the complete encoding (identifier, length, contents).
    virtual int get_encoding(NUVASNBuffer& out) const;
    // The complete encoding as a view into the object, valid until it changes;
    // empty when the object cannot be encoded.
    virtual NUVASNCBuffer get_encoding() const;
    // Discards the value of the concrete class.
    virtual int emptyi();
    virtual unsigned int get_child_count() const;
    virtual bool encoding_primitive_permitted() const;
    virtual bool encoding_constructed_permitted() const;
    // DER has no indefinite length: no type permits one, and no decoded
    // value had one.
    virtual bool encoding_indefinite_permitted() const;
    virtual bool is_constructed() const;
    virtual bool is_indefinite_length() const;
    // True for types whose identifier depends on their value (CHOICE, ANY).
    virtual bool is_polymorphic() const;
    virtual bool should_generate_constructed() const;
    virtual void set_class(uint8_t cls);
    virtual void set_tag(uint32_t tag);
    virtual void display(std::ostream& out) const;
    // Discards the value: the object is then absent, invalid and unencoded.
    virtual void empty();
    virtual void normalize();
    virtual bool is_optional() const;
    virtual bool is_defaultable() const;
    virtual bool is_encoding_valid() const;
    virtual const NUVASNObject* get_default_value() const;
    virtual bool is_default_value() const;
    virtual bool is_valid() const;
    virtual bool is_present() const;
    virtual ~NUVASNObject();
    virtual void set_secure(int secure);
    // Decodes one complete DER element at the cursor and advances the cursor
    // past it. An element of this object's class and tag in the other form
    // is NUVASN_ERR_CONSTRUCTED when constructed, NUVASN_ERR_TAG otherwise.
    virtual int read(NUVASNCBuffer& cursor);
    // Appends the DER encoding.
    virtual int write(NUVASNBuffer& out) const;
    virtual int set_optional(bool optional);
    virtual int check_encode_flags(int flags) const;
    virtual int check_encode_flags() const;
    virtual void display_state_flags(std::ostream& out) const;
    virtual const char* getRTTI() const;

    // True when an element with this identifier is a value of this object.
    virtual bool matches(uint8_t cls, bool constructed, uint32_t tag) const;

    uint32_t get_tag() const { return tag_; }
    uint8_t get_class() const { return class_; }
    NUVASNSecurityType get_security() const { return security_; }
    void set_present(bool present) {
        present_ = present;
        mark_holders_changed();
    }

    // Makes this object hold the value of `from`, an object of the same
    // class built the same way, exactly as if it had decoded the bytes
    // `from` decoded: the same members present, the same cached encodings.
    // The two then share the bytes they view, which never change, and are
    // otherwise independent. NUVASN_ERR_TAG, leaving the object as it was,
    // when the classes differ; an object that does not match `from` in
    // shape is left empty.
    int copy_value(const NUVASNObject& from) {
        if (!check_type(from)) return NUVASN_ERR_TAG;
        // A list would drop the very elements it is to copy from itself.
        if (&from == this) return 0;
        mark_holders_changed();
        return copy_from(from);
    }
    // copy_value from another object whose class is known to be this one's:
    // a member of a structure copied from a structure of the same class.
    virtual int copy_from(const NUVASNObject& from);

    // Decodes one element at the cursor into `target` as read() does. When
    // the bytes lie inside `input`, the decoded members view them there
    // instead of a copy of their own.
    static int read_within(NUVASNObject& target, NUVASNCBuffer& cursor, const NUVASNContent::Store& input);

    // Three-way comparison of the complete encodings of two objects.
    static int compare(const NUVASNObject& a, const NUVASNObject& b);

protected:
    // Called by read() with the identifier of the element about to be
    // decoded, for types that accept more than one identifier.
    virtual void on_identifier(uint8_t cls, uint32_t tag);
    // Marks a freshly decoded or assigned value: present, valid, and with
    // its cached encoding dropped.
    void mark_assigned();
    // Records the encoding just decoded, so that write() returns exactly
    // the received bytes.
    void keep_encoding(const unsigned char* start, const unsigned char* end);
    // Called whenever an encoding is cached, once the object's own flags
    // say so: a composite settles the members it covers.
    virtual void note_encoded();
    // Marks every structure that holds this object, up to the outermost, as
    // holding a changed member, so that none of them answers with its
    // cached encoding. A structure found marked already has its holders
    // marked too: every change since a structure cached its encoding
    // reached it, and a structure clears its mark only when it caches an
    // encoding anew, after settling the marks of its members (a member left
    // marked would stop the next change before it reached the structure).
    void mark_holders_changed() {
        for (NUVASNObject* holder = holder_; holder != nullptr && !holder->memberChanged_; holder = holder->holder_)
            holder->memberChanged_ = true;
    }
    // The flags empty() clears: absent and invalid.
    void clear_state();
    // What copy_value copies of this base: identifier, flags and the
    // cached encoding. The classes must already be known to agree.
    void copy_state(const NUVASNObject& from);
    // Keeps n decoded bytes: shared with the input of the decode running on
    // this thread when they lie inside it, else copied.
    static void keep_bytes(NUVASNContent& into, const unsigned char* first, size_t n);

    NUVASNSecurityType security_;
    uint32_t tag_;
    uint8_t class_;
    bool optional_ = false;
    bool present_ = false;
    bool valid_ = false;
    bool decodedConstructed_ = false;

private:
    // The composite that registered this object as a member sets and
    // clears the link, and settles the marks of its members.
    friend class NUVASNComposite;
    // Reads the bytes a copy shares.
    friend class NUVASNCopyScope;
    using SharedBytes = std::shared_ptr<const std::vector<unsigned char>>;

    // The copy of the input that the decode running on this thread reads,
    // when the bytes from start to end lie inside it; otherwise null.
    static const std::shared_ptr<const std::vector<unsigned char>>* shared_input(const unsigned char* start,
                                                                               const unsigned char* end);
    // Decodes the element whose header has been read, from the cursor at it.
    int decode_element(NUVASNCBuffer& cursor, const NUVASNHeader& header);
    // As decode_element, from one copy of the element's bytes that every
    // element decoded inside it keeps a view of, in place of a copy each.
    int decode_shared(NUVASNCBuffer& cursor, const NUVASNHeader& header);

    // A view of `fresh`, just encoded, that lives as long as the object
    // and encodes the same.
    NUVASNCBuffer keep_fresh_encoding(const NUVASNBuffer& fresh) const;

    // The cached encoding: a view into `encodingStore_`, which holds the
    // bytes of the decode the object was part of or was copied from. Only
    // what changes the object sets them: encoding a const object never
    // does, so that several threads may encode one object at once.
    SharedBytes encodingStore_;
    NUVASNCBuffer encoding_;
    // The composite holding this object as a member, or null.
    NUVASNObject* holder_ = nullptr;
    bool encodingValid_ = false;
    // A composite's mark: a member changed since the composite cached its
    // encoding. Only a change of the composite itself sets it (a member's
    // change is one), never reading or encoding it.
    bool memberChanged_ = false;
    // Whether get_encoding() has kept an encoding for this object aside;
    // set under that table's lock.
    mutable bool freshEncodingKept_ = false;
};

// Counts the nesting of read() calls on this thread; a decode deeper than
// NUVASNObject::kMaxDepth fails instead of exhausting the stack.
class NUVASNDepthGuard {
public:
    NUVASNDepthGuard();
    ~NUVASNDepthGuard();
    bool too_deep() const;
    NUVASNDepthGuard(const NUVASNDepthGuard&) = delete;
    NUVASNDepthGuard& operator=(const NUVASNDepthGuard&) = delete;

private:
    // This thread's count, looked up once: a thread-local variable of a
    // shared library costs a call at every use.
    int& depth_;
};

#endif
