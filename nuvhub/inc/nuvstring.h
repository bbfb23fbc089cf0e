// Host text string.
#ifndef NUVSTRING_H
#define NUVSTRING_H

#include <ostream>
#include <string>

// Holds text in one std::string, so C strings, counted buffers and standard strings are handled
// alike. A null pointer becomes empty text on construction and adds nothing on append. Both
// operator+ forms work through operator+=, so they treat null the same way.
class NUVString {
public:
    NUVString() = default;
    NUVString(const char* text) : text_(text ? text : "") {}
    // Keeps embedded NULs: "a\0b" with n = 3 has length() 3, though c_str() read as a C string
    // stops after "a". With null text, n is ignored.
    NUVString(const char* text, size_t n) : text_(text ? std::string(text, n) : std::string()) {}
    NUVString(std::string text) : text_(std::move(text)) {}

    // The pointer lasts only until this string is changed or destroyed.
    const char* c_str() const { return text_.c_str(); }
    size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    const std::string& str() const { return text_; }

    // Three-way comparison of the characters; 0 means equal.
    int compare(const NUVString& other) const { return text_.compare(other.text_); }
    bool operator==(const NUVString& other) const { return text_ == other.text_; }
    bool operator!=(const NUVString& other) const { return text_ != other.text_; }
    bool operator<(const NUVString& other) const { return text_ < other.text_; }

    NUVString& operator+=(const NUVString& other) { text_ += other.text_; return *this; }
    NUVString& operator+=(const char* other) { if (other) text_ += other; return *this; }
    NUVString& operator+=(char c) { text_ += c; return *this; }
    // The left operand is taken by value, so appending to it leaves the caller's string unchanged.
    friend NUVString operator+(NUVString a, const NUVString& b) { a += b; return a; }
    friend NUVString operator+(NUVString a, const char* b) { a += b; return a; }

    // Writes the text to a stream as it is.
    void display(std::ostream& out) const { out << text_; }

private:
    std::string text_;
};

inline std::ostream& operator<<(std::ostream& out, const NUVString& s) { s.display(out); return out; }

#endif
