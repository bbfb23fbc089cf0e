#include "fuzzcodec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "asnbase/nuvasnobject.h"
#include "nuvasnutility.h"

bool FuzzCodec::decode(const uint8_t* data, size_t size, NUVASNObject& object) {
    try {
        NUVASNUtility::setDEREncoding(NUVASNCBuffer(data, static_cast<uint32_t>(size)), object);
    } catch (NUVException&) {
        return false;
    }
    NUVBuffer encoding = NUVASNUtility::getDEREncoding(object);
    require(encoding.size() == size && std::memcmp(encoding.data(), data, size) == 0,
            "a decoded object encodes to the bytes it was decoded from");
    return true;
}

void FuzzCodec::require(bool condition, const char* promise) {
    if (condition) return;
    std::fprintf(stderr, "Broken: %s\n", promise);
    std::abort();
}

namespace {
std::string textOf(const NUVASNObject& object) {
    std::ostringstream text;
    object.display(text);
    return text.str();
}

// The encoding from the members alone, every cached one dropped; empty
// when the value cannot be written.
std::vector<unsigned char> freshEncoding(NUVASNObject& object) {
    object.invalidate_encoding();
    NUVASNBuffer out;
    return object.write(out) == 0 ? out.bytes() : std::vector<unsigned char>();
}
}  // namespace

void FuzzCodec::requireSameValue(NUVASNObject& decoded, NUVASNObject& copy) {
    require(textOf(copy) == textOf(decoded), "a copy shows the text of what it copies");
    require(NUVASNObject::compare(copy, decoded) == 0, "a copy writes the encoding it copies");
    require(freshEncoding(copy) == freshEncoding(decoded), "a copy encodes afresh as what it copies");
}

void FuzzCodec::exercise(NUVASNObject& object) {
    std::ostringstream text;
    object.display(text);
    object.check_valid(true);
    require(NUVASNObject::compare(object, object) == 0, "an object compares equal to itself");
}
