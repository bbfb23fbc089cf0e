#include "x509/nuvasntbscertlist.h"

#include "nuvexception.h"

NUVASNTBSCertList::NUVASNTBSCertList(NUVASNSecurityType security)
    : NUVASNSequence(security),
      version(security),
      signature(security),
      issuer(security),
      thisUpdate(security),
      nextUpdate(security),
      revokedCertificates(security),
      crlExtensions(security) {
    version.set_optional(true);
    nextUpdate.set_optional(true);
    revokedCertificates.set_optional(true);
    // Some issuers write an empty list instead of leaving it out; that CRL
    // lists nothing, and it is kept as received.
    revokedCertificates.set_empty_permitted(true);
    crlExtensions.set_optional(true);
    // Present but empty stays apart from absent, as for a certificate.
    crlExtensions.inner.set_empty_permitted(true);
    register_child(&version);
    register_child(&signature);
    register_child(&issuer);
    register_child(&thisUpdate);
    register_child(&nextUpdate);
    register_child(&revokedCertificates);
    register_child(&crlExtensions);
}

bool NUVASNTBSCertList::findRevokedCertificate(const NUVASNInteger& serial, NUVASNRevokedCertificate& entry) const {
    const unsigned char* bytes = nullptr;
    unsigned int length = 0;
    if (serial.get_value(bytes, length) != 0) return false;
    const NUVASNRevokedCertificate* found = revokedCertificates.find(bytes, length);
    if (found == nullptr) return false;
    NUVASNCBuffer cursor = found->get_encoding();
    int rc = entry.read(cursor);
    if (rc != 0) NUV_THROW(NUVASNException, rc, "Cannot copy a revoked certificate entry");
    return true;
}
