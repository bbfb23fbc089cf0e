#include "nuvasnocsprevokedinfo.h"

NUVASNOcspRevokedInfo::NUVASNOcspRevokedInfo(NUVASNSecurityType security)
    : NUVASNSequence(security), revocationTime(0), revocationReason(0) {
    revocationReason.set_optional(true);
    register_child(&revocationTime);
    register_child(&revocationReason);
}

NUVASNOcspRevokedInfo::~NUVASNOcspRevokedInfo() = default;
