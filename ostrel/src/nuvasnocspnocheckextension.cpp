#include "nuvasnocspnocheckextension.h"

NUVASNOCSPNoCheckExtension::NUVASNOCSPNoCheckExtension(NUVASNSecurityType security) : NUVASNNull(security) {}

NUVASNOCSPNoCheckExtension::~NUVASNOCSPNoCheckExtension() = default;
