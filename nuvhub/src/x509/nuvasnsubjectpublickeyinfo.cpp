/*
 * Describes a public key as its algorithm followed by the key bits.
 */
#include "x509/nuvasnsubjectpublickeyinfo.h"

NUVASNSubjectPublicKeyInfo::NUVASNSubjectPublicKeyInfo(NUVASNSecurityType security)
    : NUVASNSequence(security), algorithm(security), subjectPublicKey(security) {
    register_child(&algorithm);
    register_child(&subjectPublicKey);
}
