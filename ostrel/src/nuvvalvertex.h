// A node of the path search: one certificate's check object and, unless the
// certificate is a trust anchor, the iterator over its issuer candidates.
#ifndef NUVVALVERTEX_H
#define NUVVALVERTEX_H

#include "nuvnativevalidator.h"

class NUVValCert;

class NUVValVertex {
public:
    // Takes ownership of both; a null check object is refused (571002) and
    // the iterator is then released too.
    NUVValVertex(NUVValCert* cert, NUVNativeValidator::DNIter* iterator);
    virtual ~NUVValVertex();
    NUVValVertex(const NUVValVertex&) = delete;
    NUVValVertex& operator=(const NUVValVertex&) = delete;

    NUVValCert* getCert() const { return cert; }
    NUVNativeValidator::DNIter* getIterator() const { return iterator; }

protected:
    NUVValCert* cert;
    NUVNativeValidator::DNIter* iterator;
};

#endif
