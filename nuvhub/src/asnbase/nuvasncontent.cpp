#include "asnbase/nuvasncontent.h"

#include <algorithm>

#include "asnbase/nuvasncopyscope.h"

NUVASNContent::NUVASNContent(const NUVASNContent& other) { *this = other; }

NUVASNContent& NUVASNContent::operator=(const NUVASNContent& other) {
    if (this == &other) return *this;
    if (other.in_place()) {
        // The whole in-place array, whose size the compiler knows.
        std::copy(other.local_, other.local_ + kInPlace, local_);
        view_in_place(other.size_);
    } else {
        store_ = NUVASNCopyScope::share(other.store_);
        data_ = other.data_;
        size_ = other.size_;
    }
    return *this;
}

void NUVASNContent::assign(const unsigned char* first, const unsigned char* last) {
    const auto n = static_cast<size_t>(last - first);
    if (n <= kInPlace) {
        keep_in_place(first, n);
        return;
    }
    auto copy = std::make_shared<const std::vector<unsigned char>>(first, last);
    share(copy, copy->data(), copy->size());
}

// first must lie inside store, which is then kept alive as a whole. A short run is copied instead
// and holds no reference.
void NUVASNContent::share(const Store& store, const unsigned char* first, size_t n) {
    if (n <= kInPlace) {
        keep_in_place(first, n);
        return;
    }
    store_ = store;
    data_ = first;
    size_ = n;
}

void NUVASNContent::clear() { keep_in_place(nullptr, 0); }

void NUVASNContent::keep_in_place(const unsigned char* first, size_t n) {
    if (n > 0) std::copy(first, first + n, local_);
    view_in_place(n);
}

void NUVASNContent::view_in_place(size_t n) {
    store_.reset();
    data_ = local_;
    size_ = n;
}

bool operator==(const NUVASNContent& a, const NUVASNContent& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool operator==(const NUVASNContent& a, const std::vector<unsigned char>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
