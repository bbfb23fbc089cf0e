// CRLs decoded lately, kept by their exact encoding. A CRL is asked for at
// every validation of a certificate it covers, and a store decodes it
// afresh at every query: for a CRL of 100,000 entries that is some
// 100,000 objects made and destroyed each time. The CRL kept here shares
// its entries (NUVASNRevokedCertificateList::share), so that a copy of it
// costs a pointer for each entry and any number of threads may copy it at
// once.
#ifndef NUVASNCRLCACHE_H
#define NUVASNCRLCACHE_H

#include <cstddef>
#include <memory>
#include <mutex>

#include "asnbase/nuvasncbuffer.h"
#include "nuvlrumap.h"
#include "x509/nuvasncertificatecache.h"

class NUVASNCertificateListEx;

class NUVASNCrlCache {
public:
    // The CRLs of the CAs that a host's validations meet at once.
    static constexpr size_t kCapacity = 32;
    // The encodings held come to at most this many bytes, room for two
    // CRLs of 100,000 entries. Decoded, a CRL takes some 40 times the size
    // of its encoding (an entry of 40 bytes becomes objects of about
    // 1.6 KB), so the cache holds at most about 350 MB; a larger CRL is
    // not kept.
    static constexpr size_t kMaxBytes = size_t{8} << 20;

    // The one cache of the process, shared by all threads.
    static NUVASNCrlCache& instance();

    // Gives `crl` the value decoded from exactly these bytes; false when
    // no CRL decoded from them is held.
    bool copyInto(const NUVASNCBuffer& encoding, NUVASNCertificateListEx& crl);
    // Keeps a CRL just decoded from exactly these bytes. Its entries are
    // then shared with the copy kept (and read-only).
    void remember(const NUVASNCBuffer& encoding, NUVASNCertificateListEx& crl);

private:
    // Held CRLs are never changed after they are kept; a copy holds its
    // own reference to the shared entries, so that an eviction meanwhile
    // does not destroy them.
    using Held = std::shared_ptr<const NUVASNCertificateListEx>;

    NUVASNCrlCache();

    std::mutex mutex_;
    // A CRL, too, ends in its signature.
    NUVLruMap<Held, NUVASNCertificateCache::TailHash> crls_;
};

#endif
