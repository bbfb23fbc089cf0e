#include "fuzzcodec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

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

void FuzzCodec::exercise(NUVASNObject& object) {
    std::ostringstream text;
    object.display(text);
    object.check_valid(true);
    require(NUVASNObject::compare(object, object) == 0, "an object compares equal to itself");
}
