// Validations from several threads at once: 1, 2, 4, 8 and as many as the
// machine has cores, each thread with its own validator (or its own
// prepared contexts) over the stores and the decoded chain that all of
// them share: the PKITS 4.1.1 chain and the ECDSA chain of four, without
// revocation. Our PKIX validation of each chain runs beside OpenSSL's
// X509_verify_cert and the two floors. The figure is the rate of all
// threads together (items per second, one item a validation);
// scripts/bench.sh divides each by the rate of one thread into the scaling
// factor. Names are Threads/<chain>/<engine>/real_time/threads:<n>.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "benchchain.h"
#include "benchengine.h"

namespace {

std::vector<int> threadCounts() {
    std::vector<int> counts{1, 2, 4, 8};
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    if (std::find(counts.begin(), counts.end(), cores) == counts.end() && cores > 0) counts.push_back(cores);
    return counts;
}

void run(benchmark::State& state, const std::string& chain, const BenchEngine& engine) {
    const BenchEngine::Run validate = engine.start(state, chain);
    if (!validate) return;
    for (auto _ : state) benchmark::DoNotOptimize(validate());
    state.SetItemsProcessed(state.iterations());
}

const std::vector<std::string> kChains{"pkits-4.1.1", "ecdsa-p256-4"};

[[maybe_unused]] const bool registered = [] {
    for (const std::string& chain : kChains)
        for (const BenchEngine& engine : BenchEngine::all()) {
            if (!engine.threaded) continue;
            auto* benchmark = benchmark::RegisterBenchmark(
                ("Threads/" + chain + "/" + engine.name).c_str(),
                [&chain, &engine](benchmark::State& state) { run(state, chain, engine); });
            benchmark->UseRealTime()->Unit(benchmark::kMicrosecond);
            for (int threads : threadCounts()) benchmark->Threads(threads);
        }
    return true;
}();

}  // namespace
