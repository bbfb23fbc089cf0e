#include "nuvasnocspresponse.h"

NUVASNOcspResponse::NUVASNOcspResponse(NUVASNSecurityType security)
    : NUVASNSequence(security), responseStatus(0), responseBytes(0) {
    responseBytes.set_optional(true);
    register_child(&responseStatus);
    register_child(&responseBytes);
}

NUVASNOcspResponse::~NUVASNOcspResponse() = default;
