#include "nuvasnocspsingleresponse.h"

NUVASNOcspSingleResponse::NUVASNOcspSingleResponse(NUVASNSecurityType security)
    : NUVASNSequence(security), certID(0), certStatus(0), thisUpdate(0), nextUpdate(0), singleExtensions(0) {
    nextUpdate.set_optional(true);
    singleExtensions.set_optional(true);
    register_child(&certID);
    register_child(&certStatus);
    register_child(&thisUpdate);
    register_child(&nextUpdate);
    register_child(&singleExtensions);
}

NUVASNOcspSingleResponse::~NUVASNOcspSingleResponse() = default;
