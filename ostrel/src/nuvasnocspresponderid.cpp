#include "nuvasnocspresponderid.h"

NUVASNOcspResponderID::NUVASNOcspResponderID(NUVASNSecurityType security)
    : NUVASNChoice(security), byName(0), byKey(0) {
    register_child(&byName);
    register_child(&byKey);
}

NUVASNOcspResponderID::~NUVASNOcspResponderID() = default;
