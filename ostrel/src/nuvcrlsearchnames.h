// The three lists of places the revocation step asks for a certificate's
// CRLs: the directory names and the URIs of its distribution points, in
// their order, and its issuer's name. They point into the certificate and
// its decoded extension, and live no longer than its check object.
#ifndef NUVCRLSEARCHNAMES_H
#define NUVCRLSEARCHNAMES_H

#include <string>
#include <vector>

#include "nuvcrllocation.h"

class NUVASNDistributionPoint;
class NUVASNx509Certificate;
template <class T>
class NUVASNSequenceOf;

class NUVCrlSearchNames {
public:
    typedef NUVASNSequenceOf<NUVASNDistributionPoint> DistributionPoints;

    // `points` may be null (no CRLDistributionPoints); with ignoreURIs no
    // URI is collected.
    NUVCrlSearchNames(const DistributionPoints* points, const NUVASNx509Certificate& certificate, bool ignoreURIs);

    // The characters of a URI; empty when they cannot be read.
    static std::string textOf(const NUVASNIA5String& uri);
    // The URI begins with the four letters of `scheme`, in any case.
    static bool hasScheme(const std::string& uri, const char* scheme);

    std::vector<NUVCrlLocation> dpNames;
    // Only LDAP, HTTP and FILE URIs: no other scheme can be fetched.
    std::vector<NUVCrlLocation> dpURIs;
    std::vector<NUVCrlLocation> issuerNames;

private:
    void addPoint(const NUVASNDistributionPoint& point, bool ignoreURIs);
    static bool fetchable(const NUVASNIA5String& uri);
};

#endif
