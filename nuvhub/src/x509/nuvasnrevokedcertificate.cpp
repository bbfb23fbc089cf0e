#include "x509/nuvasnrevokedcertificate.h"

NUVASNRevokedCertificate::NUVASNRevokedCertificate(NUVASNSecurityType security)
    : NUVASNSequence(security), userCertificate(security), revocationDate(security), crlEntryExtensions(security) {
    crlEntryExtensions.set_optional(true);
    // Entry extensions are never read; an empty list should not cost the
    // whole CRL.
    crlEntryExtensions.set_empty_permitted(true);
    register_child(&userCertificate);
    register_child(&revocationDate);
    register_child(&crlEntryExtensions);
}
