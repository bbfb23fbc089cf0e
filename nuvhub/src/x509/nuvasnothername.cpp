#include "x509/nuvasnothername.h"

NUVASNOtherName::NUVASNOtherName(NUVASNSecurityType security)
    : NUVASNSequence(security), typeId(security), value(security) {
    set_tag(0);
    set_class(NUVASN_CLASS_CONTEXT);
    register_child(&typeId);
    register_child(&value);
}
