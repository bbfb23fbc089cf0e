// Host helpers that turn status codes and bytes into text for trace lines.
#ifndef NUVUTILITY_H
#define NUVUTILITY_H

#include <cstddef>

#include "nuvstring.h"

class NUVBuffer;

class NUVUtility {
public:
    // The readable text of a status or error code; "Unknown error <code>"
    // for a code the host does not know.
    static NUVString getErrorString(int code);

    // The bytes as upper-case hexadecimal pairs without separators.
    static NUVString binaryToHexString(const unsigned char* bytes, size_t n);
    static NUVString binaryToHexString(const NUVBuffer& bytes);
    // The bytes as upper-case hexadecimal pairs joined by `separator`; a NUL
    // separator joins them without one.
    static NUVString binaryToHexString(const unsigned char* bytes, size_t n, char separator);
};

#endif
