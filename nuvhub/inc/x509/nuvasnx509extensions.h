// Extensions ::= SEQUENCE SIZE (1..MAX) OF Extension
// The list keeps every extension in received order, repeated ones included:
// deciding what a repeat means is the checks' business.
#ifndef NUVASNX509EXTENSIONS_H
#define NUVASNX509EXTENSIONS_H

#include "x509/nuvasnx509extension.h"

class NUVASNx509Extensions : public NUVASNSequenceOf<NUVASNx509Extension> {
public:
    using NUVASNSequenceOf<NUVASNx509Extension>::NUVASNSequenceOf;
    ~NUVASNx509Extensions() override;
};

#endif
