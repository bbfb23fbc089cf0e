// A message digest; init() starts afresh, so one object serves several
// digests in turn.
#ifndef NUVCPTDIGEST_H
#define NUVCPTDIGEST_H

#include "nuvbuffer.h"

class NUVCPTDigest {
public:
    virtual ~NUVCPTDigest() = default;
    virtual void init() = 0;
    virtual void update(const NUVASNCBuffer& data) = 0;
    virtual NUVBuffer finish() = 0;
};

#endif
