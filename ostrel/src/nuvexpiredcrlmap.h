// The expired CRLs a revocation step set aside, each with the place it was
// fetched for, to be tried last: the latest nextUpdate first, and CRLs of
// the same nextUpdate in the order they came. The map owns the CRLs it holds.
#ifndef NUVEXPIREDCRLMAP_H
#define NUVEXPIREDCRLMAP_H

#include <map>
#include <memory>

#include "nuvcrllocation.h"
#include "x509/nuvasncertificatelist.h"

class NUVExpiredCrlMap {
public:
    struct Entry {
        std::unique_ptr<NUVASNCertificateList> crl;
        NUVCrlLocation location;
    };

    // `crl` must carry a nextUpdate, the time it is ordered by.
    void insert(std::unique_ptr<NUVASNCertificateList> crl, const NUVCrlLocation& location);
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    // Removes the first entry and hands it to the caller.
    Entry takeFirst();

private:
    struct Later {
        bool operator()(const NUVASNOrvelTime* a, const NUVASNOrvelTime* b) const {
            return NUVASNOrvelTime::compare(*a, *b) > 0;
        }
    };
    // Keyed by the nextUpdate inside the entry's own CRL; a multimap keeps
    // equal keys in their order of insertion.
    std::multimap<const NUVASNOrvelTime*, Entry, Later> entries_;
};

#endif
