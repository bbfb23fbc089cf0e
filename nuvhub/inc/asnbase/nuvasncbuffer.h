// Byte views and growable byte buffers of the ASN.1 object model.
#ifndef NUVASNCBUFFER_H
#define NUVASNCBUFFER_H

#include <cstddef>
#include <cstdint>
#include <vector>

// A read-only view of bytes: a pointer and the number of bytes that remain.
// Decoding uses it as its cursor and advances it as elements are consumed.
class NUVASNCBuffer {
public:
    NUVASNCBuffer() = default;
    NUVASNCBuffer(const unsigned char* bytes, uint32_t len) : data(bytes), length(len) {}
    virtual ~NUVASNCBuffer() = default;
    NUVASNCBuffer(const NUVASNCBuffer&) = default;
    NUVASNCBuffer& operator=(const NUVASNCBuffer&) = default;

    const unsigned char* get_data() const { return data; }
    uint32_t get_length() const { return length; }
    // Moves the view forward by n bytes; n must not exceed the remaining length.
    void advance(uint32_t n) { data += n; length -= n; }
    void set_length(uint32_t len) { length = len; }

    // Three-way comparison of the bytes: shorter prefix orders first.
    static int compare(const NUVASNCBuffer& a, const NUVASNCBuffer& b);
    // True when the view starts with end-of-contents octets (00 00); consumes nothing.
    static bool check_EOC(const NUVASNCBuffer& cursor);

    const unsigned char* data = nullptr;
    uint32_t length = 0;
};

// A growable buffer that is its own view: data and length always describe
// the bytes it holds.
class NUVASNBuffer : public NUVASNCBuffer {
public:
    NUVASNBuffer() = default;
    NUVASNBuffer(const NUVASNBuffer& other);
    NUVASNBuffer& operator=(const NUVASNBuffer& other);
    ~NUVASNBuffer() override = default;

    void clear();
    void append(const void* bytes, size_t n);
    void append(const NUVASNCBuffer& view) { append(view.data, view.length); }
    void append_byte(unsigned char b) { append(&b, 1); }
    const std::vector<unsigned char>& bytes() const { return store; }

    // Appends n bytes to a byte store, also when they lie inside that store.
    static void appendBytes(std::vector<unsigned char>& store, const void* bytes, size_t n);

private:
    void sync();
    std::vector<unsigned char> store;
};

#endif
