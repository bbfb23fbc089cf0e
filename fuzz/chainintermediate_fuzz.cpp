// A whole chain validation with the fuzzer's bytes as the intermediate CA
// between the fixed trust anchor and end entity.
#include "fuzzchain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzChain::instance().validate(FuzzChain::Entry::Chain, FuzzChain::Intermediate, data, size);
    return 0;
}
