/*
 * Provides a view of bytes (pointer and length) and a buffer that owns its bytes and is a view of
 * them at the same time. The owner keeps the bytes in store, and the inherited data and length are
 * refreshed by sync() after each change made here. Code that changes store without calling sync()
 * leaves the view pointing at old memory.
 */
#include "asnbase/nuvasncbuffer.h"

#include <algorithm>
#include <compare>
#include <functional>
#include <limits>

#include "asnbase/nuvasnerrors.h"
#include "nuvexception.h"

// Octets compare as unsigned values, and a buffer that is a prefix of the other sorts first: 01 02
// comes before 01 02 00.
int NUVASNCBuffer::compare(const NUVASNCBuffer& a, const NUVASNCBuffer& b) {
    const auto order = std::lexicographical_compare_three_way(a.data, a.data + a.length, b.data, b.data + b.length);
    return (order > 0) - (order < 0);
}

// Looks for the two zero octets that end an indefinite length; the cursor is not moved, so the
// caller has to step over them.
bool NUVASNCBuffer::check_EOC(const NUVASNCBuffer& cursor) {
    return cursor.length >= 2 && cursor.data[0] == 0 && cursor.data[1] == 0;
}

// The view fields are never copied from the other buffer: they must keep
// describing this buffer's own store.
NUVASNBuffer::NUVASNBuffer(const NUVASNBuffer& other) : NUVASNCBuffer(), store(other.store) {
    sync();
}

NUVASNBuffer& NUVASNBuffer::operator=(const NUVASNBuffer& other) {
    if (this != &other) {
        store = other.store;
        sync();
    }
    return *this;
}

void NUVASNBuffer::clear() {
    store.clear();
    sync();
}

void NUVASNBuffer::append(const void* bytes, size_t n) {
    // length has 32 bits. Comparing n with the room left avoids the overflow that adding n to the
    // size could cause.
    if (n > std::numeric_limits<uint32_t>::max() - store.size())
        NUV_THROW(NUVASNException, NUVASN_ERR_LENGTH, "ASN.1 buffer would exceed 4 GiB");
    appendBytes(store, bytes, n);
    sync();
}

void NUVASNBuffer::appendBytes(std::vector<unsigned char>& store, const void* bytes, size_t n) {
    if (!bytes || n == 0) return;
    const auto* first = static_cast<const unsigned char*>(bytes);
    // std::less orders unrelated pointers too, which the built-in < does not promise.
    const std::less<const unsigned char*> before;
    // Growing the store would move bytes that lie inside it before they are copied.
    if (!store.empty() && !before(first, store.data()) && before(first, store.data() + store.size())) {
        const std::vector<unsigned char> copy(first, first + n);
        store.insert(store.end(), copy.begin(), copy.end());
        return;
    }
    store.insert(store.end(), first, first + n);
}

void NUVASNBuffer::sync() {
    // An empty buffer shows a null pointer, whatever the vector would return.
    data = store.empty() ? nullptr : store.data();
    length = static_cast<uint32_t>(store.size());
}
