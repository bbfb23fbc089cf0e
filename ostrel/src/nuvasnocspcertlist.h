// SEQUENCE OF Certificate: the certificates of an OCSP request signature
// and of a basic response.
#ifndef NUVASNOCSPCERTLIST_H
#define NUVASNOCSPCERTLIST_H

#include "x509/nuvasnx509certificate.h"

class NUVASNOcspCertList : public NUVASNSequenceOf<NUVASNx509Certificate> {
public:
    using NUVASNSequenceOf<NUVASNx509Certificate>::NUVASNSequenceOf;
    ~NUVASNOcspCertList() override;
};

#endif
