// ResponderID ::= CHOICE {
//     byName [1] Name,
//     byKey  [2] KeyHash }   -- KeyHash ::= OCTET STRING, the SHA-1 of
//                            -- the responder's public key bits
// The tags are explicit: the module's default. byName is alternative 0,
// byKey alternative 1.
#ifndef NUVASNOCSPRESPONDERID_H
#define NUVASNOCSPRESPONDERID_H

#include "x509/nuvasnx500name.h"

class NUVASNOcspResponderID : public NUVASNChoice {
public:
    enum Form { BY_NAME = 0, BY_KEY = 1 };

    explicit NUVASNOcspResponderID(NUVASNSecurityType security);
    ~NUVASNOcspResponderID() override;

    NUVASNExplicit<NUVASNx500Name, NUVASN_CLASS_CONTEXT, 1> byName;
    NUVASNExplicit<NUVASNOctetString, NUVASN_CLASS_CONTEXT, 2> byKey;
};

#endif
