// A node of the path search: one certificate's check object, the iterator
// over its issuer candidates (none for a trust anchor), and the key
// identifier by which the certificate names its issuer's key.
#ifndef NUVVALVERTEX_H
#define NUVVALVERTEX_H

#include "nuvbuffer.h"
#include "nuvnativevalidator.h"

class NUVValCert;
class NUVASNObject;
class NUVASNx500Name;
class NUVASNx509Extension;

class NUVValVertex {
public:
    // The check object is the vertex's at once: a failed construction
    // destroys it. The iterator becomes the vertex's only when construction
    // succeeds, so whoever handed it in still holds it after a failure. A
    // null check object is refused (571002); an AuthorityKeyIdentifier that
    // does not decode raises NUVASNException.
    NUVValVertex(NUVValCert* cert, NUVNativeValidator::DNIter* issuerIterator);
    virtual ~NUVValVertex();
    NUVValVertex(const NUVValVertex&) = delete;
    NUVValVertex& operator=(const NUVValVertex&) = delete;

    // Whether a certificate found under this certificate's issuer name may
    // be tried as its issuer: its SubjectKeyIdentifier, if any, must equal
    // this certificate's AuthorityKeyIdentifier keyIdentifier, if any.
    virtual bool couldBeMyIssuer(const NUVASNx509Certificate& candidate, bool fromTrustPoint);

    NUVValCert* getCert() const { return cert; }
    NUVNativeValidator::DNIter* getIterator() const { return issuerIterator; }
    const NUVBuffer& getAKIDKeyId() const { return akidKeyId; }

protected:
    // The first extension of the candidate with this identifier, or null.
    static const NUVASNx509Extension* firstExtension(const NUVASNx509Certificate& candidate, const unsigned long* arcs,
                                                     unsigned int count);
    // Reads the extension's value into `value`; 0 or the failed read's code.
    static int decodeValue(const NUVASNx509Extension& extension, NUVASNObject& value);
    // Traces an unreadable extension of a candidate without raising it.
    static void traceUnreadable(int code);
    // The RFC 2253 text of a name, or `fallback` when it has none.
    static NUVString nameText(const NUVASNx500Name& name, const char* fallback);

    NUVValCert* cert;
    NUVNativeValidator::DNIter* issuerIterator;
    NUVBuffer akidKeyId;

private:
    void setAKIDEncoding();
    // The candidate's first SubjectKeyIdentifier equals akidKeyId.
    bool keyIdentifierMatches(const NUVASNx509Extension& subjectKeyId) const;
};

#endif
