// OCSPResponse ::= SEQUENCE {
//     responseStatus OCSPResponseStatus,   -- ENUMERATED
//     responseBytes  [0] EXPLICIT ResponseBytes OPTIONAL }
// beside whether the response must echo the request's nonce.
#ifndef NUVASNOCSPRESPONSE_H
#define NUVASNOCSPRESPONSE_H

#include <cstdint>

#include "nuvasnocspresponsebytes.h"

class NUVASNOcspResponse : public NUVASNSequence {
public:
    explicit NUVASNOcspResponse(NUVASNSecurityType security);
    ~NUVASNOcspResponse() override;

    // Not encoded: set once the response has decoded, from the option
    // that requires the nonce.
    uint8_t nonceRequired = 0;

    NUVASNEnumerated responseStatus;
    NUVASNExplicit<NUVASNOcspResponseBytes, NUVASN_CLASS_CONTEXT, 0> responseBytes;
};

#endif
