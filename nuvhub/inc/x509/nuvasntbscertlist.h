// TBSCertList ::= SEQUENCE {
//     version             Version OPTIONAL,  -- if present, MUST be v2
//     signature           AlgorithmIdentifier,
//     issuer              Name,
//     thisUpdate          Time,
//     nextUpdate          Time OPTIONAL,
//     revokedCertificates SEQUENCE OF SEQUENCE { ... } OPTIONAL,
//     crlExtensions       [0] EXPLICIT Extensions OPTIONAL }
#ifndef NUVASNTBSCERTLIST_H
#define NUVASNTBSCERTLIST_H

#include "x509/nuvasnalgorithmid.h"
#include "x509/nuvasnrevokedcertificatelist.h"
#include "x509/nuvasnx500name.h"

class NUVASNTBSCertList : public NUVASNSequence {
public:
    explicit NUVASNTBSCertList(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNTBSCertList"; }

    // True when an entry's userCertificate has the same contents octets as
    // `serial`; the entry is then copied into `entry` through its DER.
    // Throws NUVASNException when the copy cannot be decoded.
    bool findRevokedCertificate(const NUVASNInteger& serial, NUVASNRevokedCertificate& entry) const;

    NUVASNVersion version;
    NUVASNAlgorithmID signature;
    NUVASNx500Name issuer;
    NUVASNOrvelTime thisUpdate;
    NUVASNOrvelTime nextUpdate;
    NUVASNRevokedCertificateList revokedCertificates;
    NUVASNExplicit<NUVASNx509Extensions, NUVASN_CLASS_CONTEXT, 0> crlExtensions;
};

#endif
