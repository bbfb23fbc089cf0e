#include "nuvasnocspcertlist.h"

// The template's destructor deletes the certificates.
NUVASNOcspCertList::~NUVASNOcspCertList() = default;
