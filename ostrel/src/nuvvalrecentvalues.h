// The extension values this thread decoded last, by the factory that made
// each and the bytes it came from. A run of validations meets the same CA
// and anchor extensions again and again; a short value is then shared, read
// only, by every check object that asks for it instead of being decoded and
// destroyed each time. Only values short enough to be held in place are
// kept: a longer value views the bytes of its certificate or CRL, which a
// kept value would keep alive.
#ifndef NUVVALRECENTVALUES_H
#define NUVVALRECENTVALUES_H

#include <array>
#include <cstddef>
#include <memory>

#include "nuvvalcachedextension.h"

class NUVValRecentValues {
public:
    using Value = std::shared_ptr<NUVASNObject>;

    // Decodes the extension's value with `factory`, or hands out the value
    // this thread decoded last from the same bytes with the same factory.
    // Returns the decode's code; a failed decode sets no value and keeps
    // nothing.
    static int decode(NUVValExtensionFactory factory, const NUVASNx509Extension& extension, Value& value);
    // The value this thread keeps for the extension's value decoded with
    // `factory`, or null: a kept value decoded whole, with nothing after it.
    static Value kept(NUVValExtensionFactory factory, const NUVASNx509Extension& extension);

private:
    static constexpr size_t kMaxBytes = 16;
    static constexpr size_t kEntries = 16;

    struct Entry {
        NUVValExtensionFactory factory = nullptr;
        size_t length = 0;
        unsigned char bytes[kMaxBytes] = {};
        Value value;
    };

    // This thread's values when the extension's value is short enough to
    // keep, else null.
    static NUVValRecentValues* keeping(const NUVASNx509Extension& extension);
    const Value* find(NUVValExtensionFactory factory, const unsigned char* bytes, size_t length) const;
    void keep(NUVValExtensionFactory factory, const unsigned char* bytes, size_t length, const Value& value);

    std::array<Entry, kEntries> entries_;
    // The entry the next value replaces: the oldest kept.
    size_t next_ = 0;
};

#endif
