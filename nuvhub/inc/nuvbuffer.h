// Host byte buffer.
#ifndef NUVBUFFER_H
#define NUVBUFFER_H

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "asnbase/nuvasncbuffer.h"

class NUVBuffer {
public:
    NUVBuffer() = default;
    NUVBuffer(const void* bytes, size_t n);
    explicit NUVBuffer(const NUVASNCBuffer& view) : NUVBuffer(view.data, view.length) {}
    explicit NUVBuffer(const std::string& text) : NUVBuffer(text.data(), text.size()) {}
    explicit NUVBuffer(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

    const unsigned char* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    const std::vector<unsigned char>& bytes() const { return bytes_; }
    std::vector<unsigned char>& bytes() { return bytes_; }
    std::string toString() const { return std::string(bytes_.begin(), bytes_.end()); }

    void clear() { bytes_.clear(); }
    void append(const void* bytes, size_t n);
    void append(const NUVBuffer& other) { append(other.data(), other.size()); }

    // The bytes as a view, valid while the buffer lives and is not changed.
    NUVASNCBuffer get() const;
    // Three-way comparison of the bytes; 0 means equal.
    int compare(const NUVBuffer& other) const;
    bool operator==(const NUVBuffer& other) const { return bytes_ == other.bytes_; }
    bool operator!=(const NUVBuffer& other) const { return bytes_ != other.bytes_; }
    // Writes the bytes as colon-separated upper-case hexadecimal pairs ("0A:FF").
    void dump(std::ostream& out) const;

private:
    std::vector<unsigned char> bytes_;
};

#endif
