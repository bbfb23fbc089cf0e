// SEQUENCE OF Request: the requestList of an OCSP TBSRequest.
#ifndef NUVASNOCSPREQUESTITEMLIST_H
#define NUVASNOCSPREQUESTITEMLIST_H

#include "nuvasnocsprequestitem.h"

class NUVASNOcspRequestItemList : public NUVASNSequenceOf<NUVASNOcspRequestItem> {
public:
    using NUVASNSequenceOf<NUVASNOcspRequestItem>::NUVASNSequenceOf;
    ~NUVASNOcspRequestItemList() override;
};

#endif
