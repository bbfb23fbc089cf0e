// Certificate ::= SEQUENCE {
//     tbsCertificate     TBSCertificate,
//     signatureAlgorithm AlgorithmIdentifier,
//     signatureValue     BIT STRING }
#ifndef NUVASNX509CERTIFICATE_H
#define NUVASNX509CERTIFICATE_H

#include "x509/nuvasntbscertificate.h"

class NUVASNx509Certificate : public NUVASNSequence {
public:
    explicit NUVASNx509Certificate(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNx509Certificate"; }

    // 0 for v1 (also when the field is left out), 1 for v2, 2 for v3; other
    // values as decoded, -1 when the value does not fit.
    int get_version() const;
    const NUVASNInteger& serial() const;
    const NUVASNx500Name& issuer() const;
    const NUVASNx500Name& subject() const;
    bool extensions_present() const;
    // The extensions field, or null when the certificate has none.
    const NUVASNx509Extensions* extensions() const;
    // The signed part as received (what the signature covers); for a
    // certificate built here, its DER. Valid until the certificate changes.
    NUVASNCBuffer tbs_encoding() const;

    NUVASNTBSCertificate tbsCertificate;
    NUVASNAlgorithmID signatureAlgorithm;
    NUVASNBitString signature;
};

#endif
