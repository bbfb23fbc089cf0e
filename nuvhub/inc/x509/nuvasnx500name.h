// Name ::= CHOICE { rdnSequence RDNSequence }, held as the RDNSequence
// (SEQUENCE OF RelativeDistinguishedName), its only alternative.
#ifndef NUVASNX500NAME_H
#define NUVASNX500NAME_H

#include "x509/nuvasnrdn.h"

class NUVASNx500Name : public NUVASNSequenceOf<NUVASNRDN> {
public:
    explicit NUVASNx500Name(NUVASNSecurityType security);
    ~NUVASNx500Name() override;
    const char* getRTTI() const override { return "NUVASNx500Name"; }

    // 0 when the two names are the same distinguished name (RFC 5280
    // section 7.1); otherwise a consistent order.
    static int compare(const NUVASNx500Name& a, const NUVASNx500Name& b);
};

#endif
