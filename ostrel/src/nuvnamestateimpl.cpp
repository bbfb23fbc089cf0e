/*
 * Stores the universal flag once the container base has been constructed.
 */
#include "nuvnamestateimpl.h"

NUVNameStateImpl::NUVNameStateImpl(bool universalSet) : NUVPtrContainer(1) { universal = universalSet; }

NUVNameStateImpl::~NUVNameStateImpl() = default;
