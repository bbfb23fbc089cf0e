// OtherName ::= SEQUENCE {
//     type-id OBJECT IDENTIFIER,
//     value   [0] EXPLICIT ANY DEFINED BY type-id }
// Coded under [0] IMPLICIT, as the otherName alternative of a GeneralName,
// so that it decodes the element NUVASNGeneralName::otherName holds.
#ifndef NUVASNOTHERNAME_H
#define NUVASNOTHERNAME_H

#include "asnbase/nuvasnany.h"
#include "asnbase/nuvasnexplicit.h"
#include "asnbase/nuvasnobjectid.h"

class NUVASNOtherName : public NUVASNSequence {
public:
    explicit NUVASNOtherName(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNOtherName"; }

    NUVASNObjectID typeId;
    NUVASNExplicit<NUVASNAny, NUVASN_CLASS_CONTEXT, 0> value;
};

#endif
