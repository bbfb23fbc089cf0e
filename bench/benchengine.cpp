#include "benchengine.h"

#include <memory>
#include <string>

#include "benchchain.h"
#include "nuvnativevalidator.h"

namespace {

template <int (BenchChain::*Operation)(NUVNativeValidator&) const, BenchChain::Validator Kind>
BenchEngine::Run ours(BenchChain& chain) {
    std::shared_ptr<NUVNativeValidator> validator = chain.makeValidator(Kind);
    return [&chain, validator] { return (chain.*Operation)(*validator); };
}

template <bool DecodeLeaf>
BenchEngine::Run openssl(BenchChain& chain) {
    return [&chain] { return chain.verifyWithOpenssl(DecodeLeaf); };
}

BenchEngine::Run floorPerCall(BenchChain& chain) {
    return [&chain] { return chain.verifySignaturesPerCall(); };
}

BenchEngine::Run preparedFloor(BenchChain& chain) {
    std::shared_ptr<PreparedFloor> floor = chain.prepareFloor();
    return [floor] { return floor->verify(); };
}

}  // namespace

const std::vector<BenchEngine>& BenchEngine::all() {
    using V = BenchChain::Validator;
    static const std::vector<BenchEngine> engines{
        {"pkix", ours<&BenchChain::validate, V::PKIX>, true},
        {"x509", ours<&BenchChain::validate, V::X509>, false},
        {"pkix-path", ours<&BenchChain::buildPath, V::PKIX>, false},
        {"x509-path", ours<&BenchChain::buildPath, V::X509>, false},
        {"openssl", openssl<true>, true},
        {"openssl-decoded-leaf", openssl<false>, true},
        {"floor-per-call", floorPerCall, true},
        {"floor", preparedFloor, true},
    };
    return engines;
}

BenchEngine::Run BenchEngine::start(benchmark::State& state, const std::string& name) const {
    std::string why;
    BenchChain* chain = BenchChain::named(name, why);
    if (chain == nullptr) {
        state.SkipWithError(why.c_str());
        return nullptr;
    }
    Run validate = prepare(*chain);
    if (int status = validate(); status != 0) {
        state.SkipWithError(("the chain does not validate: " + std::to_string(status)).c_str());
        return nullptr;
    }
    return validate;
}
