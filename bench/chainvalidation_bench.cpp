// Our two validators on the same chains as OpenSSL's X509_verify_cert
// (with the leaf decoded afresh each time, and decoded once beforehand):
// validateCertificateChain over the given chain, and validateCertificate,
// which builds the path from stores; and the floor under all of them, the
// bare signature verifications the chain needs. A chain named
// <chain>+<crls> is <chain> with the revocation of every certificate
// checked against those CRLs: the PKITS chain with its two CRLs, and a
// fixture chain whose end entity's issuer lists 1,000, 10,000 or 100,000
// other certificates. Names are ChainValidation/<chain>/<engine>;
// scripts/bench.sh sets each figure against the openssl and floor figures
// of its chain, and a <chain>+<crls> figure against the same engine
// without revocation.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>

#include "benchchain.h"

namespace {

struct Chain {
    const char* name;
    // The chain, or null with the reason it is missing.
    std::function<std::unique_ptr<BenchChain>(std::string&)> make;
};

struct Engine {
    const char* name;
    int (*run)(BenchChain&);
};

const Chain kChains[] = {
    {"pkits-4.1.1", [](std::string& why) { return BenchChain::pkits411(why); }},
    {"ecdsa-p256-4", [](std::string&) { return BenchChain::ecdsaP256(4); }},
    {"pkits-4.1.1+crls", [](std::string& why) { return BenchChain::pkits411(why, true); }},
    {"ecdsa-p256-3", [](std::string&) { return BenchChain::ecdsaP256(3); }},
    {"ecdsa-p256-3+crl-1k", [](std::string&) { return BenchChain::ecdsaP256(3, 1000); }},
    {"ecdsa-p256-3+crl-10k", [](std::string&) { return BenchChain::ecdsaP256(3, 10000); }},
    {"ecdsa-p256-3+crl-100k", [](std::string&) { return BenchChain::ecdsaP256(3, 100000); }},
};

const Engine kEngines[] = {
    {"pkix", [](BenchChain& chain) { return chain.validate(BenchChain::Validator::PKIX); }},
    {"x509", [](BenchChain& chain) { return chain.validate(BenchChain::Validator::X509); }},
    {"pkix-path", [](BenchChain& chain) { return chain.buildPath(BenchChain::Validator::PKIX); }},
    {"x509-path", [](BenchChain& chain) { return chain.buildPath(BenchChain::Validator::X509); }},
    {"openssl", [](BenchChain& chain) { return chain.verifyWithOpenssl(true); }},
    {"openssl-decoded-leaf", [](BenchChain& chain) { return chain.verifyWithOpenssl(false); }},
    {"floor", [](BenchChain& chain) { return chain.verifySignatures(); }},
};

// Each chain is made on its first use, so that a filtered run makes only
// the chains it times; a chain that cannot be made keeps its reason.
struct Made {
    std::unique_ptr<BenchChain> chain;
    std::string why;
};

const Made& chainFor(const Chain& chain) {
    static std::map<const Chain*, Made> made;
    auto found = made.find(&chain);
    if (found == made.end()) {
        Made result;
        result.chain = chain.make(result.why);
        found = made.emplace(&chain, std::move(result)).first;
    }
    return found->second;
}

void run(benchmark::State& state, const Chain& chain, const Engine& engine) {
    const Made& made = chainFor(chain);
    BenchChain* subject = made.chain.get();
    if (subject == nullptr) {
        state.SkipWithError(made.why.c_str());
        return;
    }
    if (int status = engine.run(*subject); status != 0) {
        state.SkipWithError(("the chain does not validate: " + std::to_string(status)).c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(engine.run(*subject));
}

[[maybe_unused]] const bool registered = [] {
    for (const Chain& chain : kChains)
        for (const Engine& engine : kEngines)
            benchmark::RegisterBenchmark((std::string("ChainValidation/") + chain.name + "/" + engine.name).c_str(),
                                         [&chain, &engine](benchmark::State& state) { run(state, chain, engine); })
                ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
