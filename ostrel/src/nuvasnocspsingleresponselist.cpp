#include "nuvasnocspsingleresponselist.h"

// The template's destructor deletes the responses.
NUVASNOcspSingleResponseList::~NUVASNOcspSingleResponseList() = default;
