// Owning pointers for OpenSSL objects, each released by its own free function.
#ifndef NUVCPTOSSLPTR_H
#define NUVCPTOSSLPTR_H

#include <memory>

template <auto Free>
struct NUVCPTOsslFree {
    template <typename T>
    void operator()(T* object) const { Free(object); }
};

template <typename T, auto Free>
using NUVCPTOsslPtr = std::unique_ptr<T, NUVCPTOsslFree<Free>>;

#endif
