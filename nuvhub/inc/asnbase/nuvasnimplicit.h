// [Tag] IMPLICIT T: the contents of one T coded under the tag [Tag] in place
// of T's own. T must not be polymorphic (a CHOICE or ANY has no tag to replace).
#ifndef NUVASNIMPLICIT_H
#define NUVASNIMPLICIT_H

#include "../nuvexception.h"
#include "nuvasncomposite.h"

template <class T, uint8_t Class, uint32_t Tag>
class NUVASNImplicit : public NUVASNComposite {
public:
    explicit NUVASNImplicit(NUVASNSecurityType security) : NUVASNComposite(security, Tag, Class), inner(0) {
        // Asked of the finished inner, so a T such as a CHOICE throws during construction.
        if (inner.is_polymorphic())
            NUV_THROW(NUVASNException, NUVASN_ERR_POLYMORPHIC, "Attempted to implicitly tag polymorphic object");
        if (security == 1) inner.set_secure(0);
        register_child(&inner);
        set_tag(Tag);
        set_class(Class);
        set_empty_permitted(false);
    }

    // The inner value decodes from, and encodes to, an element of its own
    // under its own tag, so that it keeps an encoding like every other
    // member: a structure holding an implicit member then keeps the bytes
    // it was decoded from (a signed part is verified as received) or the
    // bytes it last wrote, and a view of its encoding stays valid until it
    // changes.
    int decode_value(NUVASNCBuffer& cursor, unsigned int length) override {
        if (length > cursor.length) return NUVASN_ERR_TRUNCATED;
        NUVASNBuffer element;
        NUVASNHeader::write(element, inner.get_class(), !inner.encoding_primitive_permitted(), inner.get_tag(),
                            length);
        element.append(cursor.data, length);
        NUVASNCBuffer untagged = element;
        int rc = inner.read(untagged);
        if (rc == 0) cursor.advance(length);
        return rc;
    }
    int encode_value(NUVASNBuffer& out) const override {
        NUVASNBuffer element;
        int rc = inner.write(element);
        NUVASNHeader header;
        if (rc == 0) rc = NUVASNHeader::parse(element, header);
        if (rc == 0) out.append(element.data + header.headerLength, header.length);
        return rc;
    }
    unsigned int get_child_count() const override { return inner.get_child_count(); }
    bool encoding_primitive_permitted() const override { return inner.encoding_primitive_permitted(); }
    bool encoding_constructed_permitted() const override { return inner.encoding_constructed_permitted(); }
    bool is_constructed() const override { return inner.is_constructed(); }
    bool should_generate_constructed() const override { return inner.should_generate_constructed(); }
    bool is_optional() const override { return inner.is_optional(); }
    bool is_defaultable() const override { return inner.is_defaultable(); }
    const NUVASNObject* get_default_value() const override { return inner.get_default_value(); }
    bool is_default_value() const override { return inner.is_default_value(); }
    bool is_present() const override { return inner.is_present(); }
    bool is_valid() const override { return inner.is_valid(); }

    int set_optional(bool optional) override {
        NUVASNObject::set_optional(optional);
        return inner.set_optional(optional);
    }

    const char* getRTTI() const override { return "NUVASNImplicit"; }

    T inner;
};

#endif
