// SEQUENCE OF SingleResponse: the responses of an OCSP ResponseData.
#ifndef NUVASNOCSPSINGLERESPONSELIST_H
#define NUVASNOCSPSINGLERESPONSELIST_H

#include "nuvasnocspsingleresponse.h"

class NUVASNOcspSingleResponseList : public NUVASNSequenceOf<NUVASNOcspSingleResponse> {
public:
    using NUVASNSequenceOf<NUVASNOcspSingleResponse>::NUVASNSequenceOf;
    ~NUVASNOcspSingleResponseList() override;
};

#endif
