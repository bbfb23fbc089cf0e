#include "nuvasnocspcertstatusdetail.h"

NUVASNOcspCertStatusDetail::NUVASNOcspCertStatusDetail(NUVASNSecurityType security)
    : NUVASNChoice(security), good(0), revoked(0), unknown(0) {
    register_child(&good);
    register_child(&revoked);
    register_child(&unknown);
}

NUVASNOcspCertStatusDetail::~NUVASNOcspCertStatusDetail() = default;
