/*
 * Describes the signed part of a certificate as a sequence of ten members, and settles which may
 * be absent and what an absent version means.
 */
#include "x509/nuvasntbscertificate.h"

NUVASNTBSCertificate::NUVASNTBSCertificate(NUVASNSecurityType security)
    : NUVASNSequence(security),
      version(security),
      serialNumber(security),
      signature(security),
      issuer(security),
      validity(security),
      subject(security),
      subjectPublicKeyInfo(security),
      issuerUniqueID(security),
      subjectUniqueID(security),
      extensions(security) {
    // The default belongs to the number inside the outer element. A version left out reads as 0,
    // which X.509 calls v1.
    version.inner.set_default_value(0L);
    // With both identifiers optional, only the tags 1 and 2 tell which one is present.
    issuerUniqueID.set_tag(1);
    issuerUniqueID.set_class(NUVASN_CLASS_CONTEXT);
    issuerUniqueID.set_optional(true);
    subjectUniqueID.set_tag(2);
    subjectUniqueID.set_class(NUVASN_CLASS_CONTEXT);
    subjectUniqueID.set_optional(true);
    extensions.set_optional(true);
    // A present but empty list is kept apart from an absent one: the
    // extension checks treat the two differently.
    extensions.inner.set_empty_permitted(true);
    // Registration follows the field order of X.509, which is the order of the elements in the
    // encoding.
    register_child(&version);
    register_child(&serialNumber);
    register_child(&signature);
    register_child(&issuer);
    register_child(&validity);
    register_child(&subject);
    register_child(&subjectPublicKeyInfo);
    register_child(&issuerUniqueID);
    register_child(&subjectUniqueID);
    register_child(&extensions);
}
