#include "nuvasnocspversion.h"

NUVASNOcspVersion::NUVASNOcspVersion(NUVASNSecurityType security)
    : NUVASNExplicit<NUVASNInteger, NUVASN_CLASS_CONTEXT, 0>(security) {
    inner.set_default_value(0L);
}

NUVASNOcspVersion::~NUVASNOcspVersion() = default;

int NUVASNOcspVersion::set_value(int32_t version) {
    if (version != 0) return NUVASN_ERR_NOT_ALLOWED;
    return inner.set_value(0L);
}

int NUVASNOcspVersion::get_value(int32_t& version) const {
    long value = 0;
    int rc = inner.get_value(value);
    if (rc != 0) return rc;
    if (value != 0) return NUVASN_ERR_NOT_ALLOWED;
    version = 0;
    return 0;
}
