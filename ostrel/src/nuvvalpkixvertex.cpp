#include "nuvvalpkixvertex.h"

#include "nuvtracescope.h"

NUVValPKIXVertex::NUVValPKIXVertex(NUVValCert* checkObject, NUVNativeValidator::DNIter* issuers)
    : NUVValVertex(checkObject, issuers) {
    NUV_TRACE_SCOPE("NUVValPKIXVertex::ctor");
}
