#include "nuvasnocspsignature.h"

NUVASNOcspSignature::NUVASNOcspSignature(NUVASNSecurityType security)
    : NUVASNSequence(security), signatureAlgorithm(0), signature(0), certs(0) {
    certs.set_optional(true);
    register_child(&signatureAlgorithm);
    register_child(&signature);
    register_child(&certs);
}

NUVASNOcspSignature::~NUVASNOcspSignature() = default;
