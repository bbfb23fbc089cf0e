#include "nuvexpiredcrlmap.h"

void NUVExpiredCrlMap::insert(std::unique_ptr<NUVASNCertificateList> crl, const NUVCrlLocation& location) {
    const NUVASNOrvelTime* nextUpdate = crl->nextUpdate();
    entries_.emplace(nextUpdate, Entry{std::move(crl), location});
}

NUVExpiredCrlMap::Entry NUVExpiredCrlMap::takeFirst() {
    auto first = entries_.begin();
    Entry entry = std::move(first->second);
    entries_.erase(first);
    return entry;
}
