// Name constraints at hostile sizes, one name form at a time: two CAs, each
// with n permitted and n excluded subtrees, folded in turn into a chain
// state (the second keeps only half of the first's permitted subtrees, so
// the permitted set narrows), then an end entity whose SubjectAltName holds
// n names, each within a kept subtree and beside the excluded ones, checked
// against the result. The subtree sets are searched through their index,
// so the time must grow as n or n log n, never as names times subtrees.
#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nuvchainstate.h"
#include "nuvnameconstraints.h"
#include "nuvnamestateimpl.h"
#include "support/pkixcheck.h"
#include "x509/nuvasnx509certificate.h"
#include "x509/nuvasnxnameconstraints.h"

namespace {

using GN = TestGeneralName;
using Bytes = TestDer::Bytes;

// The names of one form, by index: the first CA's permitted subtree i, which
// the second CA keeps for even i and swaps for a foreign one (a subtree the
// chain never permitted) for odd i; the excluded subtree i of CA `round`
// (1 or 2), inside permitted subtree i; and the end entity's name k, inside
// the kept subtree 2 * (k / 2) and outside every excluded one.
struct Form {
    const char* label;
    int form;
    std::function<GN(size_t)> permitted;
    std::function<GN(size_t)> foreign;
    std::function<GN(int, size_t)> excluded;
    std::function<GN(size_t)> name;
};

// Appended in place: GCC 12 warns falsely on a literal + a temporary string.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) out.append(part);
    return out;
}
std::string num(size_t i) { return std::to_string(i); }
std::string host(size_t i) { return joined({"h", num(i), ".example.com"}); }
std::string foreignHost(size_t i) { return joined({"h", num(i), ".example.org"}); }
size_t kept(size_t k) { return k / 2 * 2; }

// 10.x.y.last, x.y being i; up to 65536 distinct networks.
Bytes ipv4(unsigned char first, size_t i, unsigned char last) {
    return {first, static_cast<unsigned char>(i >> 8), static_cast<unsigned char>(i), last};
}
GN network(const Bytes& address, unsigned char lastMaskOctet) {
    const Bytes mask{255, 255, 255, lastMaskOctet};
    Bytes octets = address;
    octets.insert(octets.end(), mask.begin(), mask.end());
    return GN::ip(octets);
}

TestName unit(const char* organization, size_t i) {
    return {{"C", "US"}, {"O", organization}, {"OU", joined({"unit", num(i)})}};
}
TestName below(size_t i, const std::string& cn) {
    std::vector<TestName::Attr> attrs = unit("Example", i).attrs();
    attrs.push_back({"CN", cn});
    return TestName(attrs);
}

const std::array<Form, 5>& forms() {
    static const std::array<Form, 5> all{{
        {"dNSName", NUVASNGeneralName::DNS_NAME, [](size_t i) { return GN::dns(host(i)); },
         [](size_t i) { return GN::dns(foreignHost(i)); },
         [](int round, size_t i) { return GN::dns(joined({"x", num(round), ".", host(i)})); },
         [](size_t k) { return GN::dns(joined({"n", num(k), ".", host(kept(k))})); }},
        // Host subtrees: the mailboxes at exactly that host; mailbox exclusions.
        {"rfc822Name", NUVASNGeneralName::RFC822_NAME, [](size_t i) { return GN::email(host(i)); },
         [](size_t i) { return GN::email(foreignHost(i)); },
         [](int round, size_t i) { return GN::email(joined({"x", num(round), "@", host(i)})); },
         [](size_t k) { return GN::email(joined({"n", num(k), "@", host(kept(k))})); }},
        // Domain subtrees: every host below; single hosts excluded.
        {"URI", NUVASNGeneralName::URI, [](size_t i) { return GN::uri(joined({".", host(i)})); },
         [](size_t i) { return GN::uri(joined({".", foreignHost(i)})); },
         [](int round, size_t i) { return GN::uri(joined({"x", num(round), ".", host(i)})); },
         [](size_t k) { return GN::uri(joined({"https://n", num(k), ".", host(kept(k)), ":8443/index.html"})); }},
        // /24 networks, /28 blocks of them excluded, hosts past those blocks.
        {"iPAddress", NUVASNGeneralName::IP_ADDRESS, [](size_t i) { return network(ipv4(10, i, 0), 0); },
         [](size_t i) { return network(ipv4(11, i, 0), 0); },
         [](int round, size_t i) { return network(ipv4(10, i, static_cast<unsigned char>(16 * round)), 240); },
         [](size_t k) { return GN::ip(ipv4(10, kept(k), static_cast<unsigned char>(200 + k % 2))); }},
        {"directoryName", NUVASNGeneralName::DIRECTORY_NAME, [](size_t i) { return GN::dirName(unit("Example", i)); },
         [](size_t i) { return GN::dirName(unit("Elsewhere", i)); },
         [](int round, size_t i) { return GN::dirName(below(i, joined({"x", num(round)}))); },
         [](size_t k) { return GN::dirName(below(kept(k), joined({"n", num(k)}))); }},
    }};
    return all;
}

// The two CAs and the end entity of one form, their extensions decoded.
struct ConstrainedChain {
    ConstrainedChain(const Form& form, size_t n) {
        std::vector<GN> first, second, firstExcluded, secondExcluded, names;
        for (size_t i = 0; i < n; ++i) {
            first.push_back(form.permitted(i));
            second.push_back(i % 2 == 0 ? form.permitted(i) : form.foreign(i));
            firstExcluded.push_back(form.excluded(1, i));
            secondExcluded.push_back(form.excluded(2, i));
            names.push_back(form.name(i));
        }
        cas[0] = ca("CA 1", first, firstExcluded);
        cas[1] = ca("CA 2", second, secondExcluded);
        ee = checks.make(CertBuilder().subject(below(0, "ee")).subjectAltName(names));
        for (size_t c = 0; c < cas.size(); ++c) constraints[c] = cas[c]->getExtension(NUV_EXT_NAME_CONSTRAINTS);
        const NUVValExtension san = ee->getExtension(NUV_EXT_SUBJECT_ALT_NAME);
        altNames = static_cast<const NUVNameConstraints::GeneralNames*>(san.value);
    }

    std::unique_ptr<NUVValPKIXCert> ca(const char* cn, const std::vector<GN>& permitted,
                                       const std::vector<GN>& excluded) {
        return checks.make(
            CertBuilder().subject({{"CN", cn}}).basicConstraints(true).nameConstraints(permitted, excluded));
    }

    // Both folds, then the end entity's check; the first non-zero status.
    int judge(NUVChainState& state) const {
        static const NUVNameConstraints::SubtreeCheck check = NUVNameConstraints::validateGeneralSubtrees;
        for (const NUVValExtension& c : constraints)
            if (int status = NUVNameConstraints::updateNameConstraintsState(
                    static_cast<const NUVASNXNameConstraints*>(c.value), c.critical, state.permittedNames,
                    state.excludedNames, check))
                return status;
        return NUVNameConstraints::enforceNameConstraints(ee->getCertificate().fields().tbsCertificate.subject,
                                                          altNames, state.permittedNames, state.excludedNames);
    }

    PKIXCheck checks;
    std::array<std::unique_ptr<NUVValPKIXCert>, 2> cas;
    std::unique_ptr<NUVValPKIXCert> ee;
    std::array<NUVValExtension, 2> constraints;
    const NUVNameConstraints::GeneralNames* altNames = nullptr;
};

// The state of a chain of three, every set as the chain starts it.
std::unique_ptr<NUVChainState> freshState() { return std::make_unique<NUVChainState>(3); }

// The workload is what it claims before it is timed: everything passes, the
// permitted set narrowed to the n / 2 kept subtrees, both exclusion lists recorded.
bool workloadHolds(const ConstrainedChain& chain, const Form& form, size_t n) {
    auto state = freshState();
    return chain.judge(*state) == 0 && state->permittedNames.subtreeSet(form.form).elements.size() == n / 2 &&
           state->excludedNames.subtreeSet(form.form).elements.size() == 2 * n;
}

void BM_NameConstraints(benchmark::State& run, const Form& form) {
    const size_t n = static_cast<size_t>(run.range(0));
    const ConstrainedChain chain(form, n);
    if (!workloadHolds(chain, form, n)) {
        run.SkipWithError("the chain does not narrow and pass as built");
        return;
    }
    for (auto _ : run) {
        run.PauseTiming();
        auto state = freshState();
        run.ResumeTiming();
        benchmark::DoNotOptimize(chain.judge(*state));
        run.PauseTiming();
        state.reset();
        run.ResumeTiming();
    }
    run.SetComplexityN(static_cast<int64_t>(n));
}

[[maybe_unused]] const bool registered = [] {
    for (const Form& form : forms())
        benchmark::RegisterBenchmark(joined({"BM_NameConstraints/", form.label}).c_str(), BM_NameConstraints,
                                     std::cref(form))
            ->RangeMultiplier(4)
            ->Range(1 << 8, 1 << 14)
            ->Unit(benchmark::kMillisecond)
            ->Complexity();
    return true;
}();

}  // namespace
