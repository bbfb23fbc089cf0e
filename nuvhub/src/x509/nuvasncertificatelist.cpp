/*
 * Describes a signed CRL as the signed list, the signature algorithm and the signature, in the
 * order of the encoding, and gives short access to fields nested in the signed list.
 */
#include "x509/nuvasncertificatelist.h"

NUVASNCertificateList::NUVASNCertificateList(NUVASNSecurityType security)
    : NUVASNSequence(security), tbsCertList(security), signatureAlgorithm(security), signature(security) {
    register_child(&tbsCertList);
    register_child(&signatureAlgorithm);
    register_child(&signature);
}

const NUVASNx500Name& NUVASNCertificateList::issuer() const { return tbsCertList.issuer; }
const NUVASNOrvelTime& NUVASNCertificateList::thisUpdate() const { return tbsCertList.thisUpdate; }

// Null stands for an absent field, so a caller must test the pointer before using it.
const NUVASNOrvelTime* NUVASNCertificateList::nextUpdate() const {
    return tbsCertList.nextUpdate.is_present() ? &tbsCertList.nextUpdate : nullptr;
}

bool NUVASNCertificateList::extensions_present() const { return tbsCertList.crlExtensions.is_present(); }

const NUVASNx509Extensions* NUVASNCertificateList::extensions() const {
    return extensions_present() ? &tbsCertList.crlExtensions.inner : nullptr;
}
