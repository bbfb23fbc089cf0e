// OpenSSL records each failure in a queue per thread. Entries left behind
// would later be read as the cause of some unrelated failure, so every
// operation that may fail empties the queue before it returns.
#ifndef NUVCPTOSSLERRORS_H
#define NUVCPTOSSLERRORS_H

#include "nuvstring.h"

class NUVCPTOsslErrors {
public:
    // As a scope guard: empties the queue when the scope is left.
    NUVCPTOsslErrors() = default;
    ~NUVCPTOsslErrors();
    NUVCPTOsslErrors(const NUVCPTOsslErrors&) = delete;
    NUVCPTOsslErrors& operator=(const NUVCPTOsslErrors&) = delete;

    // "what: reason" with the reason of the latest queued failure, for an
    // exception message; empties the queue.
    static NUVString describe(const char* what);
};

#endif
