// A distinguished name from untrusted bytes: the decode, its text in every
// form, and its comparison with itself and with its own copy.
#include <cstddef>
#include <cstdint>

#include "fuzzcodec.h"
#include "fuzznames.h"
#include "nuvasnutility.h"
#include "x509/nuvasnx500name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NUVASNx500Name name(0);
    if (!FuzzCodec::decode(data, size, name)) return 0;
    FuzzCodec::exercise(name);
    FuzzNames::exercise(name);
    NUVASNx500Name copy(0);
    FuzzCodec::require(FuzzCodec::decode(data, size, copy) && NUVASNx500Name::compare(name, copy) == 0,
                       "a name is the same name as its copy");
    return 0;
}
