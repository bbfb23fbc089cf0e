#include "x509/nuvasncertificatelistex.h"

NUVASNCertificateListEx::NUVASNCertificateListEx(NUVASNSecurityType security) : NUVASNCertificateList(security) {}

int NUVASNCertificateListEx::read(NUVASNCBuffer& cursor) {
    signed_.reset();
    int rc = NUVASNCertificateList::read(cursor);
    if (rc != 0) return rc;
    NUVASNCBuffer received = tbsCertList.get_encoding();
    signed_ = std::make_shared<const std::vector<unsigned char>>(received.data, received.data + received.length);
    return 0;
}

int NUVASNCertificateListEx::copy_from(const NUVASNObject& from) {
    int rc = NUVASNCertificateList::copy_from(from);
    signed_ = rc == 0 ? static_cast<const NUVASNCertificateListEx&>(from).signed_ : nullptr;
    return rc;
}

NUVASNCBuffer NUVASNCertificateListEx::signed_encoding() const {
    if (signed_ == nullptr) return NUVASNCBuffer();
    return NUVASNCBuffer(signed_->data(), static_cast<uint32_t>(signed_->size()));
}
