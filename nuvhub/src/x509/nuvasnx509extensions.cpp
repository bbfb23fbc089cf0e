#include "x509/nuvasnx509extensions.h"

// The template's destructor deletes the extensions.
NUVASNx509Extensions::~NUVASNx509Extensions() = default;
