#include "x509/nuvasncrlcache.h"

#include <new>
#include <string_view>

#include "x509/nuvasncertificatelistex.h"

namespace {
std::string_view keyOf(const NUVASNCBuffer& encoding) {
    return {reinterpret_cast<const char*>(encoding.data), encoding.length};
}
}  // namespace

NUVASNCrlCache& NUVASNCrlCache::instance() {
    static NUVASNCrlCache cache;
    return cache;
}

NUVASNCrlCache::NUVASNCrlCache() : crls_(kCapacity, kMaxBytes) {}

bool NUVASNCrlCache::copyInto(const NUVASNCBuffer& encoding, NUVASNCertificateListEx& crl) {
    Held held;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (Held* found = crls_.find(keyOf(encoding))) held = *found;
    }
    return held && crl.copy_value(*held) == 0;
}

// Keeping is an optimisation: a CRL that cannot be kept is simply not.
void NUVASNCrlCache::remember(const NUVASNCBuffer& encoding, NUVASNCertificateListEx& crl) {
    if (encoding.length > kMaxBytes) return;
    try {
        crl.tbsCertList.revokedCertificates.share();
        auto copy = std::make_shared<NUVASNCertificateListEx>(0);
        if (copy->copy_value(crl) != 0) return;
        std::lock_guard<std::mutex> lock(mutex_);
        crls_.insert(keyOf(encoding), std::move(copy));
    } catch (const std::bad_alloc&) {
    }
}
