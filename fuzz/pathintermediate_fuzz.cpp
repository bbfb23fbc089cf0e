// Path building from the fixed end entity with the fuzzer's bytes as an
// intermediate among the extra certificates, tried before the store's.
#include "fuzzchain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzChain::instance().validate(FuzzChain::Entry::Path, FuzzChain::Intermediate, data, size);
    return 0;
}
