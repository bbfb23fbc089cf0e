// NULL.
#ifndef NUVASNNULL_H
#define NUVASNNULL_H

#include "nuvasnprimitive.h"

class NUVASNNull : public NUVASNPrimitive {
public:
    explicit NUVASNNull(NUVASNSecurityType security);
    // A NULL has one value; this makes it present and valid.
    int set_value();
    const char* getRTTI() const override;

protected:
    bool accepts(const unsigned char* bytes, size_t n) const override;
};

#endif
