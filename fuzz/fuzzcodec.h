// What every fuzz target asks of the object model. Bytes it refuses are
// refused with an NUVException, never worse; bytes it accepts come back
// unchanged from the encoder, since a decoded object keeps what it was
// decoded from. A broken promise aborts, which libFuzzer reports.
#ifndef FUZZCODEC_H
#define FUZZCODEC_H

#include <cstddef>
#include <cstdint>

#include "nuvexception.h"

class NUVASNObject;

class FuzzCodec {
public:
    // Decodes exactly one element into `object`; false when it is refused.
    // An accepted element must re-encode to the very same bytes.
    static bool decode(const uint8_t* data, size_t size, NUVASNObject& object);
    // Aborts, naming the broken promise, unless `condition` holds.
    static void require(bool condition, const char* promise);
    // Runs an operation that may reject a decoded value with an NUVException;
    // any other exception escapes and is a finding.
    template <typename Operation>
    static void tolerate(Operation&& operation) {
        try {
            operation();
        } catch (NUVException&) {
        }
    }
    // Walks the object's own checks and text form.
    static void exercise(NUVASNObject& object);
    // `copy` holds the value of `decoded`, of the same class: a copy is
    // told from a decode by nothing, neither its text nor the encoding
    // it writes, as received or made afresh from its members.
    static void requireSameValue(NUVASNObject& decoded, NUVASNObject& copy);
};

#endif
