#include "nuvasnocsprequestitemlist.h"

// The template's destructor deletes the items.
NUVASNOcspRequestItemList::~NUVASNOcspRequestItemList() = default;
