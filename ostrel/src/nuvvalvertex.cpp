#include "nuvvalvertex.h"

#include "nuvtracescope.h"
#include "nuvvalcert.h"

NUVValVertex::NUVValVertex(NUVValCert* checkObject, NUVNativeValidator::DNIter* issuers)
    : cert(checkObject), iterator(issuers) {
    NUV_TRACE_SCOPE("NUVValVertex::ctor");
    if (cert == nullptr) {
        delete iterator;
        NUV_THROW(NUVException, 571002, "");
    }
}

NUVValVertex::~NUVValVertex() {
    NUV_TRACE_SCOPE("NUVValVertex::dtor");
    delete iterator;
    delete cert;
}
