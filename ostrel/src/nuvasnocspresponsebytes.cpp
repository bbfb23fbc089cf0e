#include "nuvasnocspresponsebytes.h"

NUVASNOcspResponseBytes::NUVASNOcspResponseBytes(NUVASNSecurityType security)
    : NUVASNSequence(security), responseType(0), response(0) {
    register_child(&responseType);
    register_child(&response);
}

NUVASNOcspResponseBytes::~NUVASNOcspResponseBytes() = default;
