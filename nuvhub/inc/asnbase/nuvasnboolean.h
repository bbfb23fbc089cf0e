// BOOLEAN.
#ifndef NUVASNBOOLEAN_H
#define NUVASNBOOLEAN_H

#include "nuvasnprimitive.h"

// Adds typed bool access and a DEFAULT setter to the primitive base, with its own rule for which
// contents octets count as a BOOLEAN.
class NUVASNBoolean : public NUVASNPrimitive {
public:
    explicit NUVASNBoolean(NUVASNSecurityType security);

    int get_value(bool& value) const;
    int set_value(bool value);
    // Makes the member DEFAULT with the given value.
    void set_default_value(bool value);
    using NUVASNPrimitive::set_default_value;
    const char* getRTTI() const override;

protected:
    bool accepts(const unsigned char* bytes, size_t n) const override;
};

#endif
