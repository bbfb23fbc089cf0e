// AuthorityKeyIdentifier ::= SEQUENCE {
//     keyIdentifier             [0] IMPLICIT KeyIdentifier OPTIONAL,
//     authorityCertIssuer       [1] IMPLICIT GeneralNames OPTIONAL,
//     authorityCertSerialNumber [2] IMPLICIT CertificateSerialNumber OPTIONAL }
#ifndef NUVASNXAUTHORITYKEYID_H
#define NUVASNXAUTHORITYKEYID_H

#include "x509/nuvasngeneralname.h"

class NUVASNXAuthorityKeyID : public NUVASNSequence {
public:
    explicit NUVASNXAuthorityKeyID(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNXAuthorityKeyID"; }

    NUVASNOctetString keyIdentifier;
    NUVASNSequenceOf<NUVASNGeneralName> authorityCertIssuer;
    NUVASNInteger authorityCertSerialNumber;
};

#endif
