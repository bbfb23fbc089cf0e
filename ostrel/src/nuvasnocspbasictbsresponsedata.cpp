#include "nuvasnocspbasictbsresponsedata.h"

NUVASNOcspBasicTBSResponseData::NUVASNOcspBasicTBSResponseData(NUVASNSecurityType security)
    : NUVASNSequence(security), version(0), responderID(0), producedAt(0), responses(0), responseExtensions(0) {
    responseExtensions.set_optional(true);
    register_child(&version);
    register_child(&responderID);
    register_child(&producedAt);
    register_child(&responses);
    register_child(&responseExtensions);
}

NUVASNOcspBasicTBSResponseData::~NUVASNOcspBasicTBSResponseData() = default;
