// Path building from the fuzzer's bytes as the end entity, to the fixed
// trust anchor through the fixed intermediate in a certificate store.
#include "fuzzchain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzChain::instance().validate(FuzzChain::Entry::Path, FuzzChain::Leaf, data, size);
    return 0;
}
