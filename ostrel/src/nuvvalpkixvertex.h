// A path-search node under the PKIX rules: an issuer must also be a CA.
#ifndef NUVVALPKIXVERTEX_H
#define NUVVALPKIXVERTEX_H

#include "nuvvalvertex.h"

class NUVValPKIXVertex : public NUVValVertex {
public:
    NUVValPKIXVertex(NUVValCert* cert, NUVNativeValidator::DNIter* issuerIterator);
    ~NUVValPKIXVertex() override;

    // The CA test, then the key-identifier rule of the X.509 vertex.
    bool couldBeMyIssuer(const NUVASNx509Certificate& candidate, bool fromTrustPoint) override;

private:
    // A CA by its first BasicConstraints; a v1 or v2 certificate, which
    // cannot carry one, only when it comes from a trust point. An extension-
    // less candidate of unreadable version raises NUVASNException.
    static bool isCA(const NUVASNx509Certificate& candidate, bool fromTrustPoint);
    // Reads the cA flag of a BasicConstraints extension: the decode's code.
    static int readCA(const NUVASNx509Extension& basic, bool& ca);
};

#endif
