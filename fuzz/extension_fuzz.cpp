// An extension value from untrusted bytes: the first byte picks the value
// class, the rest is its DER.
#include <cstddef>
#include <cstdint>

#include "fuzzextensionkinds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto& kinds = FuzzExtensionKinds::all();
    FuzzExtensionKinds::decode(kinds[data[0] % kinds.size()], data + 1, size - 1);
    return 0;
}
