#include "nuvasnocsprequestitem.h"

NUVASNOcspRequestItem::NUVASNOcspRequestItem(NUVASNSecurityType security)
    : NUVASNSequence(security), reqCert(0), singleRequestExtensions(0) {
    singleRequestExtensions.set_optional(true);
    register_child(&reqCert);
    register_child(&singleRequestExtensions);
}

NUVASNOcspRequestItem::~NUVASNOcspRequestItem() = default;
