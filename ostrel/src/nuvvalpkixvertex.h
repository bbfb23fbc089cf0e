// A path-search node under the PKIX rules.
#ifndef NUVVALPKIXVERTEX_H
#define NUVVALPKIXVERTEX_H

#include "nuvvalvertex.h"

class NUVValPKIXVertex : public NUVValVertex {
public:
    NUVValPKIXVertex(NUVValCert* cert, NUVNativeValidator::DNIter* iterator);
};

#endif
