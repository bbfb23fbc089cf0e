// Our two validators on the same chains as OpenSSL's X509_verify_cert
// (with the leaf decoded afresh each time, and decoded once beforehand):
// validateCertificateChain over the given chain, and validateCertificate,
// which builds the path from stores; and the floors under all of them, the
// bare signature verifications the chain needs, with a verification
// context set up at each call and on contexts prepared once (the floor).
// Names are ChainValidation/<chain>/<engine>; scripts/bench.sh sets each
// figure against the openssl and floor figures of its chain.
#include <benchmark/benchmark.h>

#include <string>

#include "benchchain.h"
#include "benchengine.h"

namespace {

void run(benchmark::State& state, const std::string& chain, const BenchEngine& engine) {
    const BenchEngine::Run validate = engine.start(state, chain);
    if (!validate) return;
    for (auto _ : state) benchmark::DoNotOptimize(validate());
}

[[maybe_unused]] const bool registered = [] {
    for (const std::string& chain : BenchChain::names())
        for (const BenchEngine& engine : BenchEngine::all())
            benchmark::RegisterBenchmark(("ChainValidation/" + chain + "/" + engine.name).c_str(),
                                         [&chain, &engine](benchmark::State& state) { run(state, chain, engine); })
                ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
