// Version ::= INTEGER { v1(0) }, as the [0] EXPLICIT member of an OCSP
// TBSRequest or ResponseData, DEFAULT v1: a v1 value is never encoded.
#ifndef NUVASNOCSPVERSION_H
#define NUVASNOCSPVERSION_H

#include <cstdint>

#include "asnbase.h"

class NUVASNOcspVersion : public NUVASNExplicit<NUVASNInteger, NUVASN_CLASS_CONTEXT, 0> {
public:
    explicit NUVASNOcspVersion(NUVASNSecurityType security);
    ~NUVASNOcspVersion() override;

    // Sets v1 (0), the only version there is; any other value is refused
    // with NUVASN_ERR_NOT_ALLOWED and changes nothing.
    virtual int set_value(int32_t version);
    // Reads v1 into `version`. Another value is refused with
    // NUVASN_ERR_NOT_ALLOWED, a failed read with its own code; either way
    // `version` is left as it was.
    virtual int get_value(int32_t& version) const;
};

#endif
