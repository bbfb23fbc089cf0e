// Orders general-name pointers by the host's comparison of the names.
#ifndef NUVGENNAMECMP_H
#define NUVGENNAMECMP_H

#include "x509/nuvasngeneralname.h"

struct NUVGenNameCmp {
    bool operator()(const NUVASNGeneralName* a, const NUVASNGeneralName* b) const {
        return NUVASNGeneralName::compare(*a, *b) < 0;
    }
};

#endif
