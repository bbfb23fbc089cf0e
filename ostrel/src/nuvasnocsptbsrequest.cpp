#include "nuvasnocsptbsrequest.h"

NUVASNOcspTBSRequest::NUVASNOcspTBSRequest(NUVASNSecurityType security)
    : NUVASNSequence(security), version(0), requestorName(0), requestList(0), requestExtensions(0) {
    requestorName.set_optional(true);
    requestExtensions.set_optional(true);
    register_child(&version);
    register_child(&requestorName);
    register_child(&requestList);
    register_child(&requestExtensions);
}

NUVASNOcspTBSRequest::~NUVASNOcspTBSRequest() = default;
