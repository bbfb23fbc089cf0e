/*
 * Describes a certificate as the signed part, the signature algorithm and the signature, and gives
 * short access to fields of the signed part. The references and pointers returned lead into the
 * certificate and must not outlive it.
 */
#include "x509/nuvasnx509certificate.h"

#include <climits>

NUVASNx509Certificate::NUVASNx509Certificate(NUVASNSecurityType security)
    : NUVASNSequence(security), tbsCertificate(security), signatureAlgorithm(security), signature(security) {
    register_child(&tbsCertificate);
    register_child(&signatureAlgorithm);
    register_child(&signature);
}

// Gives the encoded number, one less than the usual name: 2 for v3. A number too large for int
// becomes -1, where a plain cast could yield a valid version.
int NUVASNx509Certificate::get_version() const {
    long version = tbsCertificate.version.inner.get_value();
    return version >= INT_MIN && version <= INT_MAX ? static_cast<int>(version) : -1;
}

const NUVASNInteger& NUVASNx509Certificate::serial() const { return tbsCertificate.serialNumber; }
const NUVASNx500Name& NUVASNx509Certificate::issuer() const { return tbsCertificate.issuer; }
const NUVASNx500Name& NUVASNx509Certificate::subject() const { return tbsCertificate.subject; }
bool NUVASNx509Certificate::extensions_present() const { return tbsCertificate.extensions.is_present(); }

const NUVASNx509Extensions* NUVASNx509Certificate::extensions() const {
    // A present but empty list gives a pointer, not null.
    return extensions_present() ? &tbsCertificate.extensions.inner : nullptr;
}

NUVASNCBuffer NUVASNx509Certificate::tbs_encoding() const { return tbsCertificate.get_encoding(); }
