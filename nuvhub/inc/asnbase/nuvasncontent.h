// The contents octets of a primitive value. Short contents are kept in
// place; longer decoded contents view the bytes of the decode they came
// from and share their ownership; longer assigned contents own a copy.
// Either way decoding allocates nothing for a primitive.
#ifndef NUVASNCONTENT_H
#define NUVASNCONTENT_H

#include <cstddef>
#include <memory>
#include <vector>

class NUVASNContent {
public:
    using Store = std::shared_ptr<const std::vector<unsigned char>>;
    using value_type = unsigned char;
    using const_iterator = const unsigned char*;
    using iterator = const_iterator;

    NUVASNContent() = default;
    NUVASNContent(const NUVASNContent& other);
    NUVASNContent& operator=(const NUVASNContent& other);

    const unsigned char* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const_iterator begin() const { return data_; }
    const_iterator end() const { return data_ + size_; }
    unsigned char operator[](size_t i) const { return data_[i]; }
    std::vector<unsigned char> bytes() const { return std::vector<unsigned char>(begin(), end()); }
    // The bytes viewed, held with others; null when kept in place.
    const Store& store() const { return store_; }

    // Keeps a copy of the bytes.
    void assign(const unsigned char* first, const unsigned char* last);
    // The n bytes at `first`, which lie inside `store`: viewed, or copied
    // when they fit in place.
    void share(const Store& store, const unsigned char* first, size_t n);
    void clear();

    friend bool operator==(const NUVASNContent& a, const NUVASNContent& b);
    friend bool operator==(const NUVASNContent& a, const std::vector<unsigned char>& b);

private:
    // Identifiers, times, flags and most serial numbers fit.
    static constexpr size_t kInPlace = 16;

    bool in_place() const { return data_ == local_; }
    void keep_in_place(const unsigned char* first, size_t n);
    // Views the first n bytes kept in place.
    void view_in_place(size_t n);

    Store store_;
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
    unsigned char local_[kInPlace] = {};
};

#endif
