// Base of the primitive universal types: the value is its contents octets,
// checked by the concrete class when decoded or assigned.
#ifndef NUVASNPRIMITIVE_H
#define NUVASNPRIMITIVE_H

#include <vector>

#include "nuvasncontent.h"
#include "nuvasnobject.h"

class NUVASNPrimitive : public NUVASNObject {
public:
    NUVASNPrimitive(NUVASNSecurityType security, uint32_t tag);

    int decode_value(NUVASNCBuffer& cursor, unsigned int length) override;
    int encode_value(NUVASNBuffer& out) const override;
    int set_default_value() override;
    int copy_from(const NUVASNObject& from) override;
    int emptyi() override;
    bool is_defaultable() const override;
    bool is_default_value() const override;
    void display(std::ostream& out) const override;

    // The contents octets.
    const NUVASNContent& content() const { return content_; }
    // Replaces the contents after the concrete class accepts them.
    int set_content(const unsigned char* bytes, size_t n);

protected:
    // Whether these contents octets are a value of the type.
    virtual bool accepts(const unsigned char* bytes, size_t n) const = 0;
    // Makes the member DEFAULT with these contents as its default.
    void set_default_content(const unsigned char* bytes, size_t n);

    NUVASNContent content_;

private:
    NUVASNContent defaultContent_;
    bool defaultable_ = false;
};

// The one template behind the primitive types whose contents need a check
// and nothing else: a tag and a predicate.
template <uint32_t Tag, bool (*Accepts)(const unsigned char*, size_t), const char* Name>
class NUVASNSimplePrimitive : public NUVASNPrimitive {
public:
    explicit NUVASNSimplePrimitive(NUVASNSecurityType security) : NUVASNPrimitive(security, Tag) {}
    const char* getRTTI() const override { return Name; }

protected:
    bool accepts(const unsigned char* bytes, size_t n) const override { return Accepts(bytes, n); }
};

#endif
