// Identifier and length octets of one DER element.
#ifndef NUVASNHEADER_H
#define NUVASNHEADER_H

#include <cstdint>

#include "nuvasncbuffer.h"

enum NUVASNClass : uint8_t {
    NUVASN_CLASS_UNIVERSAL = 0,
    NUVASN_CLASS_APPLICATION = 1,
    NUVASN_CLASS_CONTEXT = 2,
    NUVASN_CLASS_PRIVATE = 3,
};

struct NUVASNHeader {
    uint8_t cls = 0;
    bool constructed = false;
    uint32_t tag = 0;
    uint32_t length = 0;        // contents length
    uint32_t headerLength = 0;  // identifier and length octets

    // Reads the identifier and length at the start of `at` without consuming
    // anything. The length must be definite, in its shortest form, and fit
    // in what remains after the header.
    static int parse(const NUVASNCBuffer& at, NUVASNHeader& header);
    // Appends a DER identifier and definite length.
    static void write(NUVASNBuffer& out, uint8_t cls, bool constructed, uint32_t tag, uint32_t length);
};

#endif
