#include "nuvchainstate.h"

#include "nuvexception.h"
#include "nuvtracescope.h"

NUVChainState::NUVChainState(unsigned long n) : length(n), position(1) {
    NUV_TRACE_SCOPE("NUVChainState::ctor");
    if (n == 0) NUV_THROW(NUVException, 571002, "");
}

NUVChainState::~NUVChainState() { NUV_TRACE_SCOPE("NUVChainState::dtor"); }
