// One entry of revokedCertificates:
//   SEQUENCE { userCertificate    CertificateSerialNumber,
//              revocationDate     Time,
//              crlEntryExtensions Extensions OPTIONAL }
#ifndef NUVASNREVOKEDCERTIFICATE_H
#define NUVASNREVOKEDCERTIFICATE_H

#include "x509/nuvasnx509extensions.h"

class NUVASNRevokedCertificate : public NUVASNSequence {
public:
    explicit NUVASNRevokedCertificate(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNRevokedCertificate"; }

    NUVASNInteger userCertificate;
    NUVASNOrvelTime revocationDate;
    NUVASNx509Extensions crlEntryExtensions;
};

#endif
