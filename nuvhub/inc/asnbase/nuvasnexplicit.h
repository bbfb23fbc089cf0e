// [Tag] EXPLICIT T: a constructed outer element whose contents are the
// complete encoding of one T.
#ifndef NUVASNEXPLICIT_H
#define NUVASNEXPLICIT_H

#include "nuvasnsequence.h"

// Wraps one T as the registered member of a sequence that carries Class and Tag, so the outer
// element comes from the sequence base and inner keeps its own identifier. Presence, validity,
// default and optional state are read from inner, which is therefore what a parent sees.
template <class T, uint8_t Class, uint32_t Tag>
class NUVASNExplicit : public NUVASNSequence {
public:
    explicit NUVASNExplicit(NUVASNSecurityType security) : NUVASNSequence(security), inner(0) {
        set_tag(Tag);
        set_class(Class);
        if (security == 1) inner.set_secure(0);
        set_empty_permitted(false);
        register_child(&inner);
    }

    // Counts inner's members, not the wrapper's: children_ still holds the one entry for inner.
    unsigned int get_child_count() const override { return inner.get_child_count(); }
    bool is_optional() const override { return inner.is_optional(); }
    bool is_defaultable() const override { return inner.is_defaultable(); }
    const NUVASNObject* get_default_value() const override { return inner.get_default_value(); }
    bool is_default_value() const override { return inner.is_default_value(); }
    bool is_present() const override { return inner.is_present(); }
    bool is_valid() const override { return inner.is_valid(); }
    int set_default_value() override { return inner.set_default_value(); }

    // Both objects take the flag, but is_optional reads inner's.
    int set_optional(bool optional) override {
        NUVASNObject::set_optional(optional);
        return inner.set_optional(optional);
    }

    const char* getRTTI() const override { return "NUVASNExplicit"; }

    T inner;
};

#endif
