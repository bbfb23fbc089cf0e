// Resident memory over 100,000 validations, alternating chain validation
// and path building under both validators. What counts is the growth after
// a warm-up of 1,000: caches fill during the warm-up, and after it the
// resident size must stay where it was (scripts/memcheck.sh checks it).
// Not a timing: scripts/bench.sh leaves it out.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <fstream>

#include "benchchain.h"

namespace {

constexpr int64_t kValidations = 100000;
constexpr int64_t kWarmUp = 1000;

// The resident set size of this process now, in KiB.
double residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

int validateOnce(BenchChain& chain, int64_t round) {
    const auto kind = round % 2 == 0 ? BenchChain::Validator::X509 : BenchChain::Validator::PKIX;
    return round % 4 < 2 ? chain.validate(kind) : chain.buildPath(kind);
}

void residentOverValidations(benchmark::State& state) {
    const std::unique_ptr<BenchChain> chain = BenchChain::ecdsaP256(3);
    int64_t round = 0;
    int failures = 0;
    double warm = 0;
    for (auto _ : state) {
        failures += validateOnce(*chain, round) != 0;
        if (++round == kWarmUp) warm = residentKiB();
    }
    state.counters["rss_warm_kib"] = warm;
    state.counters["rss_end_kib"] = residentKiB();
    state.counters["rss_growth_kib"] = state.counters["rss_end_kib"] - warm;
    state.counters["failures"] = failures;
}

}  // namespace

BENCHMARK(residentOverValidations)
    ->Name("Memory/resident-over-100000-validations")
    ->Iterations(kValidations)
    ->Unit(benchmark::kMicrosecond);
