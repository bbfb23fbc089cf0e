// A whole chain validation with the fuzzer's bytes as the end entity under
// the fixed trust anchor and intermediate.
#include "fuzzchain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzChain::instance().validate(FuzzChain::Entry::Chain, FuzzChain::Leaf, data, size);
    return 0;
}
