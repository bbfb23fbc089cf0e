#include "x509/nuvasncertificatecache.h"

#include <algorithm>
#include <functional>

#include "asnbase/nuvasncopyscope.h"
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
    thread_local Recent recent;
    Held held = lookUp(encoding, recent);
    if (held == nullptr) return false;
    return certificate.share_value(std::move(held)) == 0;
}

NUVASNCertificateCache::Held NUVASNCertificateCache::lookUp(const NUVASNCBuffer& encoding, Recent& recent) {
    if (const Held* found = recent.find(encoding)) return *found;
    Held held;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (Held* found = certificates_.find(keyOf(encoding))) held = *found;
    }
    if (!held) return nullptr;
    return recent.add(std::move(held));
}

const NUVASNCertificateCache::Held* NUVASNCertificateCache::Recent::find(const NUVASNCBuffer& encoding) const {
    for (size_t i = 0; i < kSize; ++i)
        if (held[i] && NUVASNCBuffer::compare(encodings[i], encoding) == 0) return &held[i];
    return nullptr;
}

// The certificate is held here through a reference of this thread's own,
// which keeps one reference to the cache's: the copies made on this thread
// count theirs on it.
const NUVASNCertificateCache::Held& NUVASNCertificateCache::Recent::add(Held certificate) {
    encodings[next] = certificate->get_encoding();
    const auto own = std::make_shared<const Held>(std::move(certificate));
    held[next] = Held(own, own->get());
    const Held& added = held[next];
    next = (next + 1) % kSize;
    return added;
}

void NUVASNCertificateCache::remember(const NUVASNCBuffer& encoding, const NUVASNx509Certificate& certificate) {
    if (encoding.length > kMaxEncoding) return;
    // Zero marks an empty slot.
    const uint64_t hash = TailHash()(keyOf(encoding)) | 1;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!seenLately(hash)) return;
    }
    auto copy = std::make_unique<NUVASNx509Certificate>(0);
    NUVASNCopyScope scope(certificate);
    if (copy->copy_value(certificate) != 0) return;
    // Not make_shared: the count, which every copy taken from the cache
    // changes, then lives apart from the certificate that all of them read.
    Held held(std::move(copy));
    std::lock_guard<std::mutex> lock(mutex_);
    certificates_.insert(keyOf(encoding), std::move(held));
}

size_t NUVASNCertificateCache::TailHash::operator()(std::string_view encoding) const {
    constexpr size_t kTail = 48;
    // A certificate ends with its signature, so the tail tells certificates apart even when their
    // beginnings match.
    const std::string_view tail = encoding.substr(encoding.size() > kTail ? encoding.size() - kTail : 0);
    return std::hash<std::string_view>()(tail) ^ (encoding.size() * 0x9E3779B97F4A7C15ull);
}

// The caller must hold mutex_. The hash is recorded even when already present, overwriting slots
// in turn.
bool NUVASNCertificateCache::seenLately(uint64_t hash) {
    const bool seen = std::find(recent_.begin(), recent_.end(), hash) != recent_.end();
    recent_[next_] = hash;
    next_ = (next_ + 1) % kRecentDecodes;
    return seen;
}
