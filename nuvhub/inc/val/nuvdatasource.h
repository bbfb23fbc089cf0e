// A store of certificates and CRLs that validation consults.
#ifndef NUVDATASOURCE_H
#define NUVDATASOURCE_H

#include <cstddef>

#include "nuvstring.h"

class NUVBuffer;
class NUVASNx500Name;
class NUVASNCertificateContainer;
class NUVASNx509Certificate;
class NUVASNCRLContainer;

class NUVDataSource {
public:
    virtual ~NUVDataSource() = default;
    // An independent copy, owned by the caller.
    virtual NUVDataSource* duplicate() const = 0;
    // The certificates filed under a subject: a new container owned by the
    // caller, never null, possibly empty. A failing query throws.
    virtual NUVASNCertificateContainer* getCertificatesBySubject(const NUVASNx500Name& subject) = 0;
    // The certificate with this exact encoding, if the store holds one.
    virtual NUVASNCertificateContainer* getCertificatesByIssuerAndSerial(const NUVASNx500Name& issuer,
                                                                         const NUVString& serialHex) = 0;
    // Authority revocation lists (for CA certificates) and CRLs (for others)
    // filed under an issuer name, and CRLs filed under an LDAP URL.
    virtual NUVASNCRLContainer* getARLsBySubject(const NUVASNx500Name& issuer) = 0;
    virtual NUVASNCRLContainer* getCRLsBySubject(const NUVASNx500Name& issuer) = 0;
    virtual NUVASNCRLContainer* getCRLsByURL(const NUVString& url) = 0;
    // The issuer candidates of a certificate that names its issuer's key by
    // `keyIdentifier`: the certificates getCertificatesBySubject gives, in
    // its order, less any whose first SubjectKeyIdentifier extension holds
    // a readable key identifier other than `keyIdentifier` (candidates the
    // issuer search refuses unread); `passedOver` counts those left out.
    // This default asks getCertificatesBySubject and leaves out none.
    virtual NUVASNCertificateContainer* getIssuerCandidates(const NUVASNx500Name& subject,
                                                            const NUVBuffer& keyIdentifier, size_t& passedOver);
    // The first of the certificates getCertificatesBySubject gives whose
    // whole encoding is that of `certificate` (NUVASNObject::compare gives
    // 0): a new object owned by the caller, or null when there is none. The
    // trust-anchor test asks this; it compares the certificates in order.
    NUVASNx509Certificate* getCertificateWithEncoding(const NUVASNx500Name& subject,
                                                      const NUVASNx509Certificate& certificate);
};

#endif
