#include "nuvasnocspbasicresponse.h"

NUVASNOcspBasicResponse::NUVASNOcspBasicResponse(NUVASNSecurityType security)
    : NUVASNSequence(security), tbsResponseData(0), signatureAlgorithm(0), signature(0), certs(0) {
    certs.set_optional(true);
    register_child(&tbsResponseData);
    register_child(&signatureAlgorithm);
    register_child(&signature);
    register_child(&certs);
}

NUVASNOcspBasicResponse::~NUVASNOcspBasicResponse() = default;
