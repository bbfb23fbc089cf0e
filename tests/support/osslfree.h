// Owning pointers for OpenSSL objects, each freed by its own free function.
#ifndef OSSLFREE_H
#define OSSLFREE_H

#include <memory>

template <auto Free>
struct OsslFree {
    template <typename T>
    void operator()(T* object) const { Free(object); }
};

template <typename T, auto Free>
using OsslPtr = std::unique_ptr<T, OsslFree<Free>>;

#endif
