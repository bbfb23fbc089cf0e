// ResponseBytes ::= SEQUENCE {
//     responseType OBJECT IDENTIFIER,
//     response     OCTET STRING }
#ifndef NUVASNOCSPRESPONSEBYTES_H
#define NUVASNOCSPRESPONSEBYTES_H

#include "asnbase.h"

class NUVASNOcspResponseBytes : public NUVASNSequence {
public:
    explicit NUVASNOcspResponseBytes(NUVASNSecurityType security);
    ~NUVASNOcspResponseBytes() override;

    NUVASNObjectID responseType;
    // The DER of the response of that type.
    NUVASNOctetString response;
};

#endif
