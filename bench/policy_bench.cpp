// Judging a CA certificate that carries a hostile number of policies and
// mappings: n critical CertificatePolicies entries, n PolicyMappings and a
// PolicyConstraints, against a chain state whose acceptable sets hold n
// policies and whose inherited table holds n mappings, chained so that
// every one of them applies. The time must grow as n or n log n.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <openssl/objects.h>

#include "asnbase/nuvasnobjectid.h"
#include "nuvcertpolicy.h"
#include "nuvchainstate.h"
#include "support/pkixcheck.h"

namespace {

using Bytes = TestDer::Bytes;

std::string policyOid(size_t i) { return "1.3.6.1.4.1.55555." + std::to_string(i); }
std::string mappedOid(size_t i) { return "1.3.6.1.4.1.55556." + std::to_string(i); }

NUVCertPolicy policy(const std::string& dotted) {
    NUVASNObjectID oid(0);
    oid.set_value(dotted.c_str());
    return NUVCertPolicy(oid);
}

// One certificate and the state it is judged against, for n entries.
struct Hostile {
    explicit Hostile(size_t n) : acceptable(false) {
        std::vector<std::string> oids;
        std::vector<Bytes> mappings;
        for (size_t i = 0; i < n; ++i) {
            oids.push_back(policyOid(i));
            mappings.push_back(TestDer::sequence({TestDer::oid(policyOid(i)), TestDer::oid(mappedOid(i))}));
            acceptable.insert(policy(policyOid(i)));
            // i -> i + 1: each key is in the set or added by the entry before.
            inherited.try_emplace(policy(policyOid(i)), false).first->second.insert(policy(policyOid(i + 1)));
        }
        CertBuilder builder;
        builder.subject({{"CN", "Hostile CA"}}).basicConstraints(true).certificatePolicies(oids, true);
        builder.rawExtension(SN_policy_mappings, false, TestDer::sequence(mappings));
        builder.rawExtension(SN_policy_constraints, true,
                             TestDer::sequence({TestDer::tlv(TestDer::context(0, false), {0})}));
        der = builder.sign(TestKey::ecP256());
    }

    // The state of a chain of three at the CA, with an explicit policy required.
    std::unique_ptr<NUVChainState> state() const {
        auto s = std::make_unique<NUVChainState>(3);
        s->position = 2;
        s->userConstrainedPolicySet = acceptable;
        s->validPolicySet = acceptable;
        s->policyMappings = inherited;
        return s;
    }

    Bytes der;
    NUVCertPolicySet acceptable;
    NUVPolicyMappingTable inherited;
};

// The policy checks over the hostile certificate; with `timeDecoding`,
// making the certificate and decoding its extensions is timed as well.
void judgePolicies(benchmark::State& run, bool timeDecoding) {
    const size_t n = static_cast<size_t>(run.range(0));
    Hostile hostile(n);
    PKIXCheck checks;
    for (auto _ : run) {
        run.PauseTiming();
        auto state = hostile.state();
        if (timeDecoding) run.ResumeTiming();
        auto cert = checks.make(hostile.der);
        if (!timeDecoding) {
            for (int kind : {NUV_EXT_CERTIFICATE_POLICIES, NUV_EXT_POLICY_MAPPINGS, NUV_EXT_POLICY_CONSTRAINTS})
                cert->getExtension(kind);
            run.ResumeTiming();
        }
        if (cert->validateExtensions(*cert, *state) != 0) run.SkipWithError("the certificate did not pass");
        run.PauseTiming();
        cert.reset();
        state.reset();
        run.ResumeTiming();
    }
    run.SetComplexityN(static_cast<int64_t>(n));
}

// The checks alone, the extensions already decoded.
void BM_JudgePolicies(benchmark::State& run) { judgePolicies(run, false); }

// Decoding the certificate and its extensions as well.
void BM_DecodeAndJudgePolicies(benchmark::State& run) { judgePolicies(run, true); }

}  // namespace

BENCHMARK(BM_JudgePolicies)->RangeMultiplier(4)->Range(1 << 10, 1 << 14)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_DecodeAndJudgePolicies)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 14)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
