#include "nuvvalrecentvalues.h"

#include <cstring>

#include "x509/nuvasnx509extension.h"

NUVValRecentValues* NUVValRecentValues::keeping(const NUVASNx509Extension& extension) {
    thread_local NUVValRecentValues recent;
    const NUVASNContent& content = extension.extnValue.content();
    return content.store() == nullptr && content.size() <= kMaxBytes ? &recent : nullptr;
}

int NUVValRecentValues::decode(NUVValExtensionFactory factory, const NUVASNx509Extension& extension, Value& value) {
    const NUVASNContent& content = extension.extnValue.content();
    NUVValRecentValues* recent = keeping(extension);
    if (recent != nullptr) {
        if (const Value* kept = recent->find(factory, content.data(), content.size())) {
            value = *kept;
            return 0;
        }
    }
    Value decoded(factory());
    const int rc = extension.decode_value_into(*decoded);
    if (rc != 0) return rc;
    if (recent != nullptr) recent->keep(factory, content.data(), content.size(), decoded);
    value = std::move(decoded);
    return 0;
}

NUVValRecentValues::Value NUVValRecentValues::kept(NUVValExtensionFactory factory,
                                                   const NUVASNx509Extension& extension) {
    const NUVValRecentValues* recent = keeping(extension);
    if (recent == nullptr) return Value();
    const NUVASNContent& content = extension.extnValue.content();
    const Value* found = recent->find(factory, content.data(), content.size());
    return found != nullptr ? *found : Value();
}

const NUVValRecentValues::Value* NUVValRecentValues::find(NUVValExtensionFactory factory, const unsigned char* bytes,
                                                          size_t length) const {
    for (const Entry& entry : entries_)
        if (entry.factory == factory && entry.length == length && std::memcmp(entry.bytes, bytes, length) == 0)
            return &entry.value;
    return nullptr;
}

void NUVValRecentValues::keep(NUVValExtensionFactory factory, const unsigned char* bytes, size_t length,
                              const Value& value) {
    Entry& entry = entries_[next_];
    next_ = (next_ + 1) % kEntries;
    entry.factory = factory;
    entry.length = length;
    std::memcpy(entry.bytes, bytes, length);
    entry.value = value;
}
