#include "x509/nuvasncertificatecache.h"

#include <string_view>

#include "x509/nuvasnx509certificate.h"

namespace {
std::string_view keyOf(const NUVASNCBuffer& encoding) {
    return {reinterpret_cast<const char*>(encoding.data), encoding.length};
}
}  // namespace

NUVASNCertificateCache& NUVASNCertificateCache::instance() {
    static NUVASNCertificateCache cache;
    return cache;
}

NUVASNCertificateCache::NUVASNCertificateCache() : certificates_(kCapacity) {}

bool NUVASNCertificateCache::copyInto(const NUVASNCBuffer& encoding, NUVASNx509Certificate& certificate) {
    Held held;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (Held* found = certificates_.find(keyOf(encoding))) held = *found;
    }
    return held && certificate.copy_value(*held) == 0;
}

void NUVASNCertificateCache::remember(const NUVASNCBuffer& encoding, const NUVASNx509Certificate& certificate) {
    auto copy = std::make_shared<NUVASNx509Certificate>(0);
    if (copy->copy_value(certificate) != 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    certificates_.insert(keyOf(encoding), std::move(copy));
}
