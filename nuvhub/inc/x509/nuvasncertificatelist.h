// CertificateList ::= SEQUENCE {
//     tbsCertList        TBSCertList,
//     signatureAlgorithm AlgorithmIdentifier,
//     signatureValue     BIT STRING }
#ifndef NUVASNCERTIFICATELIST_H
#define NUVASNCERTIFICATELIST_H

#include "x509/nuvasntbscertlist.h"

class NUVASNCertificateList : public NUVASNSequence {
public:
    explicit NUVASNCertificateList(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNCertificateList"; }

    const NUVASNx500Name& issuer() const;
    const NUVASNOrvelTime& thisUpdate() const;
    // nextUpdate, or null when the CRL does not say.
    const NUVASNOrvelTime* nextUpdate() const;
    bool extensions_present() const;
    // crlExtensions, or null when the CRL has none.
    const NUVASNx509Extensions* extensions() const;

    NUVASNTBSCertList tbsCertList;
    NUVASNAlgorithmID signatureAlgorithm;
    NUVASNBitString signature;
};

#endif
