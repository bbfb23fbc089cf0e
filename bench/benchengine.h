// The ways the benchmarks validate a chain: our validators, OpenSSL's
// X509_verify_cert and the two floors. Each engine makes what one thread
// needs to run it (its own validator, its own prepared contexts) and hands
// back the run, which returns 0 when the chain validates.
#ifndef BENCHENGINE_H
#define BENCHENGINE_H

#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

class BenchChain;

class BenchEngine {
public:
    using Run = std::function<int()>;

    // Every engine, in the order the single-thread table lists them.
    static const std::vector<BenchEngine>& all();

    const char* name;
    // Makes a run of the chain for the calling thread; the chain outlives it.
    Run (*prepare)(BenchChain& chain);
    // Timed with several threads as well: our PKIX validation over the
    // given chain, OpenSSL and the floors.
    bool threaded;

    // The run of the named chain for the calling thread, tried once; empty
    // when the chain is missing or does not validate, and the benchmark
    // then skips with the reason.
    Run start(benchmark::State& state, const std::string& chain) const;
};

#endif
