#include "x509/nuvasncertificatelistex.h"

NUVASNCertificateListEx::NUVASNCertificateListEx(NUVASNSecurityType security) : NUVASNCertificateList(security) {}

int NUVASNCertificateListEx::read(NUVASNCBuffer& cursor) {
    signed_.clear();
    int rc = NUVASNCertificateList::read(cursor);
    if (rc != 0) return rc;
    NUVASNCBuffer received = tbsCertList.get_encoding();
    signed_.assign(received.data, received.data + received.length);
    return 0;
}

NUVASNCBuffer NUVASNCertificateListEx::signed_encoding() const {
    return NUVASNCBuffer(signed_.data(), static_cast<uint32_t>(signed_.size()));
}
