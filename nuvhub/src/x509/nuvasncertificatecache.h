// Certificates decoded lately, kept by their exact encoding. One
// validation decodes the same certificates over and over: the caller's
// copy, the validator's own copies of it, every answer of a store. A
// certificate already decoded from the same bytes gives its value to a new
// one at a fraction of the cost of decoding them again: the new one reads
// the held one's members until it changes them.
#ifndef NUVASNCERTIFICATECACHE_H
#define NUVASNCERTIFICATECACHE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "asnbase/nuvasncbuffer.h"
#include "nuvlrumap.h"

class NUVASNx509Certificate;

class NUVASNCertificateCache {
public:
    // Enough for the chains and anchors that a validator works on at once.
    static constexpr size_t kCapacity = 64;
    // A certificate is kept once its bytes come back within this many
    // decodes. Bytes decoded once, or seldom (a search through a large
    // store), would only push out the certificates that are copied.
    static constexpr size_t kRecentDecodes = 256;
    // Larger certificates are not kept, so that the cache never holds
    // more than a few megabytes of certificates their owners let go.
    static constexpr size_t kMaxEncoding = 64 * 1024;

    // The one cache of the process, shared by all threads.
    static NUVASNCertificateCache& instance();

    // Gives `certificate` the value decoded from exactly these bytes; false
    // when no certificate decoded from them is held.
    bool copyInto(const NUVASNCBuffer& encoding, NUVASNx509Certificate& certificate);
    // Notes a certificate that has just been decoded from exactly these
    // bytes, and keeps a copy of it when the bytes were decoded lately.
    void remember(const NUVASNCBuffer& encoding, const NUVASNx509Certificate& certificate);

    // The hash of an encoding's length and last bytes: those of a
    // certificate end in its signature, which tells certificates apart as
    // well as all of its bytes would, at a fraction of the cost. Equal
    // hashes are told apart by the whole bytes.
    struct TailHash {
        size_t operator()(std::string_view encoding) const;
    };

private:
    // Held certificates are never changed, so that any number of threads
    // may read and copy one at once; a certificate that reads one holds
    // its own reference, so that an eviction meanwhile does not destroy it.
    using Held = std::shared_ptr<const NUVASNx509Certificate>;

    // The certificates this thread copied last, each with a view of its
    // encoding: copies of them need neither the lock nor a reference
    // counted where every thread counts. They stay alive, evicted or not,
    // until this thread copies others and the copies made of them go.
    struct Recent {
        static constexpr size_t kSize = 8;
        std::array<Held, kSize> held;
        std::array<NUVASNCBuffer, kSize> encodings;
        size_t next = 0;
        const Held* find(const NUVASNCBuffer& encoding) const;
        const Held& add(Held certificate);
    };

    NUVASNCertificateCache();
    // The certificate held for the encoding, from this thread's recent ones
    // or else from the cache; null when none is held.
    Held lookUp(const NUVASNCBuffer& encoding, Recent& recent);
    // Under the lock: whether the hash is among those of the recent
    // decodes; it becomes the most recent either way.
    bool seenLately(uint64_t hash);

    std::mutex mutex_;
    NUVLruMap<Held, TailHash> certificates_;
    std::array<uint64_t, kRecentDecodes> recent_{};
    size_t next_ = 0;
};

#endif
