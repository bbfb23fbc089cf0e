#include "nuvchainstate.h"

#include <limits>

#include "nuvexception.h"
#include "nuvtracescope.h"
#include "nuvvalerrors.h"

// Both limits start one past the end entity, where they never apply.
NUVChainState::NUVChainState(unsigned long n)
    : length(n),
      position(1),
      permittedNames(true),
      excludedNames(false),
      userConstrainedPolicySet(true),
      explicitPolicySet(false),
      explicitPolicyIndex(positionAfter(n, 1)),
      policyMappingSet(false),
      policyMappingIndex(positionAfter(n, 1)),
      inhibitAnyPolicyIndex(-1),
      validPolicySet(true) {
    NUV_TRACE_SCOPE("NUVChainState::ctor");
    if (n == 0) NUV_THROW(NUVException, NUVVAL_ERR_INVALID_ARGUMENT, "");
}

NUVChainState::~NUVChainState() { NUV_TRACE_SCOPE("NUVChainState::dtor"); }

void NUVChainState::updateExplicitPolicyState(unsigned long index) {
    NUV_TRACE_SCOPE("updateExplicitPolicyState");
    // Calls with 5, 3 and 4 leave the limit at 3, so a later certificate cannot relax an earlier
    // one.
    if (index < explicitPolicyIndex) explicitPolicyIndex = index;
    // Set even when the index was not lowered, because the limit counts as given either way.
    explicitPolicySet = true;
}

void NUVChainState::updatePolicyMappingState(unsigned long index) {
    NUV_TRACE_SCOPE("updatePolicyMappingState");
    if (index < policyMappingIndex) policyMappingIndex = index;
    policyMappingSet = true;
}

uint64_t NUVChainState::positionAfter(uint64_t from, uint64_t skip) {
    constexpr uint64_t last = std::numeric_limits<uint64_t>::max();
    // Comparing with the room left avoids an overflow in the test itself: from last - 1, a skip of
    // 1 gives last and a skip of 2 stops there too.
    return skip > last - from ? last : from + skip;
}
