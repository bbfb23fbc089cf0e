// The OCSP response check, ours beside OpenSSL's OCSP_basic_verify and
// OCSP_resp_find_status on the same response (both decoding it): signed by
// the issuing CA, by a delegated responder carried in the response, and by
// a responder of the trust store for PKITS 4.1.1. Then the PKITS 4.1.1
// chain validated with OCSP against a responder on 127.0.0.1, without it,
// and the bare HTTP exchanges of such a validation. Names are
// OcspCheck/<response>/<engine> and OcspChain/pkits-4.1.1/<engine>.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>

#include "benchocsp.h"
#include "benchocspchain.h"

namespace {

template <class Fixture>
struct Made {
    std::unique_ptr<Fixture> fixture;
    std::string why;
};

// Each fixture is made on its first use, so that a filtered run makes only
// what it times.
template <class Fixture>
Fixture* made(const std::string& key, const std::function<std::unique_ptr<Fixture>(std::string&)>& make,
              std::string& why) {
    static std::map<std::string, Made<Fixture>> all;
    auto found = all.find(key);
    if (found == all.end()) {
        Made<Fixture> result;
        result.fixture = make(result.why);
        found = all.emplace(key, std::move(result)).first;
    }
    why = found->second.why;
    return found->second.fixture.get();
}

template <class Fixture>
void run(benchmark::State& state, const std::string& key,
         const std::function<std::unique_ptr<Fixture>(std::string&)>& make, int (*engine)(Fixture&)) {
    std::string why;
    Fixture* fixture = made(key, make, why);
    if (fixture == nullptr) {
        state.SkipWithError(why.c_str());
        return;
    }
    if (const int status = engine(*fixture); status != 0) {
        state.SkipWithError(("not accepted: " + std::to_string(status)).c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(engine(*fixture));
}

using ResponseMaker = std::function<std::unique_ptr<BenchOcsp>(std::string&)>;
using ChainMaker = std::function<std::unique_ptr<BenchOcspChain>(std::string&)>;

const std::pair<const char*, ResponseMaker> kResponses[] = {
    {"ca-signed", [](std::string&) { return BenchOcsp::caSigned(); }},
    {"delegated", [](std::string&) { return BenchOcsp::delegated(); }},
    {"pkits-4.1.1-trusted-responder", BenchOcsp::pkits411},
};

const std::pair<const char*, int (*)(BenchOcsp&)> kCheckEngines[] = {
    {"ours", [](BenchOcsp& response) { return response.checkOurs(); }},
    {"openssl", [](BenchOcsp& response) { return response.checkOpenssl(); }},
};

const std::pair<const char*, int (*)(BenchOcspChain&)> kChainEngines[] = {
    {"pkix-ocsp", [](BenchOcspChain& chain) { return chain.validate(true); }},
    {"pkix-no-revocation", [](BenchOcspChain& chain) { return chain.validate(false); }},
    {"http-exchanges", [](BenchOcspChain& chain) { return chain.exchange(); }},
};

[[maybe_unused]] const bool registered = [] {
    for (const auto& [response, make] : kResponses)
        for (const auto& [engine, check] : kCheckEngines)
            benchmark::RegisterBenchmark((std::string("OcspCheck/") + response + "/" + engine).c_str(),
                                         [key = std::string(response), make, check](benchmark::State& state) {
                                             run<BenchOcsp>(state, key, make, check);
                                         });
    for (const auto& [engine, validate] : kChainEngines)
        benchmark::RegisterBenchmark(
            (std::string("OcspChain/pkits-4.1.1/") + engine).c_str(), [validate](benchmark::State& state) {
                run<BenchOcspChain>(state, "pkits-4.1.1", ChainMaker(BenchOcspChain::pkits411), validate);
            });
    return true;
}();

}  // namespace
