// A vector of plain values that holds its first N elements in place. The
// object model keeps many short lists (the members of a structure, the
// arcs of an identifier); in place they cost no allocation to decode.
#ifndef NUVASNSMALLVECTOR_H
#define NUVASNSMALLVECTOR_H

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>

template <class T, size_t N>
class NUVASNSmallVector {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    NUVASNSmallVector() = default;
    NUVASNSmallVector(const NUVASNSmallVector&) = delete;
    NUVASNSmallVector& operator=(const NUVASNSmallVector&) = delete;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return capacity_; }
    T* data() { return heap_ ? heap_.get() : inline_; }
    const T* data() const { return heap_ ? heap_.get() : inline_; }
    iterator begin() { return data(); }
    iterator end() { return data() + size_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }

    void reserve(size_t wanted) {
        if (wanted <= capacity()) return;
        std::unique_ptr<T[]> grown(new T[wanted]);
        std::copy(begin(), end(), grown.get());
        heap_ = std::move(grown);
        capacity_ = wanted;
    }
    void push_back(const T& value) {
        if (size_ == capacity()) {
            insert(end(), value);
            return;
        }
        data()[size_++] = value;
    }
    iterator insert(const_iterator at, const T& value) {
        const size_t index = static_cast<size_t>(at - begin());
        const T kept = value;  // `value` may be an element that growing moves
        if (size_ == capacity()) reserve(2 * capacity());
        T* first = data();
        std::copy_backward(first + index, first + size_, first + size_ + 1);
        first[index] = kept;
        ++size_;
        return first + index;
    }
    iterator erase(const_iterator at) {
        const size_t index = static_cast<size_t>(at - begin());
        T* first = data();
        std::copy(first + index + 1, first + size_, first + index);
        --size_;
        return first + index;
    }
    // Keeps the memory, as std::vector does.
    void clear() { size_ = 0; }
    // Holds the elements of `other`, in one copy. Elements held in place
    // on both sides are copied as the whole in-place array, whose size the
    // compiler knows, rather than element by element.
    void assign(const NUVASNSmallVector& other) {
        if (&other == this) return;
        if (!heap_ && !other.heap_) {
            std::copy(other.inline_, other.inline_ + N, inline_);
        } else {
            clear();
            reserve(other.size());
            std::copy(other.begin(), other.end(), data());
        }
        size_ = other.size();
    }

private:
    T inline_[N] = {};
    std::unique_ptr<T[]> heap_;
    size_t capacity_ = N;
    size_t size_ = 0;
};

#endif
