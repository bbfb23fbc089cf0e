// The value of the id-pkix-ocsp-nocheck extension: a NULL. A responder
// certificate that carries it is not checked for revocation.
#ifndef NUVASNOCSPNOCHECKEXTENSION_H
#define NUVASNOCSPNOCHECKEXTENSION_H

#include "asnbase.h"

class NUVASNOCSPNoCheckExtension : public NUVASNNull {
public:
    explicit NUVASNOCSPNoCheckExtension(NUVASNSecurityType security);
    ~NUVASNOCSPNoCheckExtension() override;
};

#endif
