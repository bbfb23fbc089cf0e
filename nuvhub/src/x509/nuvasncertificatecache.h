// Certificates decoded lately, kept by their exact encoding. One
// validation decodes the same certificates over and over: the caller's
// copy, the validator's own copies of it, every answer of a store. A copy
// of a certificate already decoded from the same bytes is the same value
// at a fraction of the cost of decoding them again.
#ifndef NUVASNCERTIFICATECACHE_H
#define NUVASNCERTIFICATECACHE_H

#include <cstddef>
#include <memory>
#include <mutex>

#include "asnbase/nuvasncbuffer.h"
#include "nuvlrumap.h"

class NUVASNx509Certificate;

class NUVASNCertificateCache {
public:
    // Enough for the chains and anchors that a validator works on at once.
    static constexpr size_t kCapacity = 64;

    // The one cache of the process, shared by all threads.
    static NUVASNCertificateCache& instance();

    // Gives `certificate` the value decoded from exactly these bytes; false
    // when no certificate decoded from them is held.
    bool copyInto(const NUVASNCBuffer& encoding, NUVASNx509Certificate& certificate);
    // Keeps a copy of a certificate that has just been decoded from exactly
    // these bytes.
    void remember(const NUVASNCBuffer& encoding, const NUVASNx509Certificate& certificate);

private:
    // Held certificates are never changed, so that any number of threads
    // may copy one at once; a copy holds its own reference, so that an
    // eviction meanwhile does not destroy it.
    using Held = std::shared_ptr<const NUVASNx509Certificate>;

    NUVASNCertificateCache();

    std::mutex mutex_;
    NUVLruMap<Held> certificates_;
};

#endif
