// ANY: one complete element of any type, kept as its raw encoding. The
// element must be DER throughout, as a typed decode would require: its
// values are compared by their bytes.
#ifndef NUVASNANY_H
#define NUVASNANY_H

#include <vector>

#include "nuvasnobject.h"

class NUVASNAny : public NUVASNObject {
public:
    explicit NUVASNAny(NUVASNSecurityType security);

    int decode_value(NUVASNCBuffer& cursor, unsigned int length) override;
    int encode_value(NUVASNBuffer& out) const override;
    int emptyi() override;
    bool is_polymorphic() const override;
    bool is_constructed() const override;
    // The held element is its own encoding; it counts as valid from a decode
    // or a copy until the value changes, so that a parent notices the change.
    bool is_encoding_valid() const override;
    void invalidate_encoding() override;
    int read(NUVASNCBuffer& cursor) override;
    int copy_from(const NUVASNObject& from) override;
    int write(NUVASNBuffer& out) const override;
    bool matches(uint8_t cls, bool constructed, uint32_t tag) const override;
    NUVASNCBuffer get_encoding() const override;
    const char* getRTTI() const override;

    // The whole element (identifier, length, contents).
    NUVASNCBuffer get_value() const;
    // Replaces the value with one complete element; anything else is refused.
    int set_value(const NUVASNCBuffer& element);
    // Decodes the held element into a typed object.
    int decode_as(NUVASNObject& target) const;
    // Restricts the element to one identifier (class and tag, either form),
    // for alternatives of a CHOICE that are kept raw.
    void set_expected(uint8_t cls, uint32_t tag);
    // The identifier of the held element.
    uint8_t element_class() const { return elementClass_; }
    uint32_t element_tag() const { return elementTag_; }

private:
    // Whether the element, whose header has been read, and every element
    // inside it are in DER form: definite lengths in their shortest form
    // (the header parse sees to those), the universal types that DER
    // encodes primitive never constructed, and BOOLEAN and time values
    // written as DER writes them.
    static int check_der(const NUVASNCBuffer& element, const NUVASNHeader& header);

    NUVASNContent element_;
    uint8_t elementClass_ = 0;
    uint32_t elementTag_ = 0;
    bool elementConstructed_ = false;
    bool restricted_ = false;
    bool encodingCurrent_ = false;
};

#endif
