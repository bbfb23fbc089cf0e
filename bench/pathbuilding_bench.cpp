// Path building over a certificate source of 10,000 certificates: 100
// issuing-CA names with 100 certificates filed under each, of which one is
// the real issuer; the other 99 carry the same name under other keys. Each
// iteration builds the path of one of 100 end-entity targets, one per
// name. Items are the certificates the sources hand the search, so items
// per second is the rate at which the search decodes and tests candidates.
//
//   PathBuilding/keyid    decoys have their own SubjectKeyIdentifier, which
//                         the target's AuthorityKeyIdentifier rules out
//   PathBuilding/nokeyid  no key identifiers: every decoy before the real
//                         issuer makes a complete path whose signature fails
//   PathBuilding/mesh     30 CAs certifying one another, no path to the
//                         anchor: the time of a search that uses up its budget
//   PathBuilding/keyid/issuers:1000/certs:<n>
//                         as keyid with 1,000 names (and 1,000 issuer keys,
//                         one target each) and n certificates in all: how
//                         the time of a build grows with the store
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "nuvasnutility.h"
#include "nuvpkixvalidator.h"
#include "nuvvalmethod.h"
#include "support/certbuilder.h"
#include "val/nuvmemorydatasource.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasnx509certificate.h"

namespace {

using Bytes = TestDer::Bytes;

constexpr size_t kNames = 100;
constexpr size_t kPerName = 100;
constexpr size_t kManyNames = 1000;
constexpr size_t kMeshSize = 30;

// A key with its encodings made once: encoding a public key is far slower
// than anything the store is built from.
struct BenchKey {
    TestKey key;
    Bytes spki;
    Bytes id;
};

const BenchKey& benchKey(size_t i) {
    static std::vector<std::unique_ptr<BenchKey>> keys;
    while (keys.size() <= i) {
        TestKey key = TestKey::ecP256();
        Bytes spki = key.publicKeyDer();
        keys.push_back(std::make_unique<BenchKey>(BenchKey{key, spki, TestKey::keyIdentifier(spki)}));
    }
    return *keys[i];
}

// Key numbers: the anchor, the end entities, the real issuers, the decoys.
constexpr size_t kRootKey = 0;
constexpr size_t kLeafKey = 1;
size_t issuerKey(size_t name) { return 2 + name; }
size_t decoyKey(size_t j) { return 2 + kManyNames + j; }

TestName named(const std::string& prefix, size_t i) { return TestName{{"CN", prefix + " " + std::to_string(i)}}; }

// A CA certificate for `subject` with key `subjectKey`, issued under
// `issuer` and signed with `signer`.
Bytes caCertificate(const TestName& subject, size_t subjectKey, const TestName& issuer, size_t signer, long serial,
                    bool keyIds) {
    CertBuilder b;
    b.serial(serial).subject(subject).issuer(issuer).publicKeyInfo(benchKey(subjectKey).spki);
    b.basicConstraints(true).keyUsage(CertBuilder::KeyCertSign | CertBuilder::CrlSign);
    if (keyIds) b.subjectKeyId(benchKey(subjectKey).id).authorityKeyId(benchKey(signer).id);
    return b.sign(benchKey(signer).key);
}

NUVASNx509Certificate* decode(const Bytes& der) {
    auto certificate = std::make_unique<NUVASNx509Certificate>(0);
    NUVASNUtility::setDEREncoding(NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())), *certificate);
    return certificate.release();
}

// A store that counts the certificates it hands out; its copies in a
// validator count into the same place.
class CountingSource : public NUVMemoryDataSource {
public:
    explicit CountingSource(uint64_t& counter) : handedOut(&counter) {}
    NUVDataSource* duplicate() const override { return new CountingSource(*this); }
    NUVASNCertificateContainer* getCertificatesBySubject(const NUVASNx500Name& subject) override {
        return count(NUVMemoryDataSource::getCertificatesBySubject(subject));
    }
    NUVASNCertificateContainer* getIssuerCandidates(const NUVASNx500Name& subject, const NUVBuffer& keyIdentifier,
                                                    size_t& passedOver) override {
        return count(issuerCandidatesOf(typeid(CountingSource), subject, keyIdentifier, passedOver));
    }
    void add(const Bytes& der) { addCertificate(NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size()))); }

private:
    NUVASNCertificateContainer* count(NUVASNCertificateContainer* found) {
        *handedOut += found->size();
        return found;
    }

    uint64_t* handedOut;
};

// The anchor in a trust-point source, the CAs in one certificate source,
// and the targets to build paths for.
class BuildStore {
public:
    BuildStore() : trustPoints(handedOut), certificates(handedOut) {}

    void finish() {
        NUVVALMethod::PKIX method;
        method.trustPointList().push_back(&trustPoints);
        method.certDSList().push_back(&certificates);
        validator = std::make_unique<NUVPKIXValidator>(method);
    }

    uint64_t handedOut = 0;
    CountingSource trustPoints;
    CountingSource certificates;
    std::vector<std::unique_ptr<NUVASNx509Certificate>> targets;
    std::unique_ptr<NUVPKIXValidator> validator;
};

// The real issuer of name k stands at a different place among its decoys
// for each name, so that a search tries half of them on average.
std::unique_ptr<BuildStore> sameNameStore(bool keyIds, size_t names, size_t perName) {
    auto store = std::make_unique<BuildStore>();
    const TestName root{{"CN", "Bench Root"}};
    store->trustPoints.add(caCertificate(root, kRootKey, root, kRootKey, 1, keyIds));
    for (size_t k = 0; k < names; ++k) {
        const TestName name = named("Issuing CA", k);
        const size_t realAt = (k * 37) % perName;
        for (size_t j = 0; j < perName; ++j) {
            const long serial = static_cast<long>(2 + k * perName + j);
            if (j == realAt)
                store->certificates.add(caCertificate(name, issuerKey(k), root, kRootKey, serial, keyIds));
            else
                store->certificates.add(caCertificate(name, decoyKey(j), root, decoyKey(j), serial, keyIds));
        }
        CertBuilder leaf;
        leaf.serial(static_cast<long>(k + 1)).subject(named("Server", k)).issuer(name);
        leaf.publicKeyInfo(benchKey(kLeafKey).spki);
        if (keyIds) leaf.authorityKeyId(benchKey(issuerKey(k)).id);
        store->targets.emplace_back(decode(leaf.sign(benchKey(issuerKey(k)).key)));
    }
    store->finish();
    return store;
}

// Every CA certifies every other, none is an anchor, and the target is
// issued by the first: the search climbs cycles until its budget is spent.
std::unique_ptr<BuildStore> meshStore() {
    auto store = std::make_unique<BuildStore>();
    const TestName root{{"CN", "Bench Root"}};
    store->trustPoints.add(caCertificate(root, kRootKey, root, kRootKey, 1, false));
    for (size_t i = 0; i < kMeshSize; ++i)
        for (size_t j = 0; j < kMeshSize; ++j)
            if (i != j)
                store->certificates.add(caCertificate(named("Mesh", i), decoyKey(i), named("Mesh", j), decoyKey(j),
                                                      static_cast<long>(2 + i * kMeshSize + j), false));
    CertBuilder leaf;
    leaf.subject({{"CN", "Mesh Target"}}).issuer(named("Mesh", 0)).publicKeyInfo(benchKey(kLeafKey).spki);
    store->targets.emplace_back(decode(leaf.sign(benchKey(decoyKey(0)).key)));
    store->finish();
    return store;
}

void build(benchmark::State& state, BuildStore& store, int expected) {
    for (const auto& target : store.targets) {
        if (int status = store.validator->validateCertificate(*target, nullptr); status != expected) {
            state.SkipWithError(("unexpected status " + std::to_string(status)).c_str());
            return;
        }
    }
    store.handedOut = 0;
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.validator->validateCertificate(*store.targets[next], nullptr));
        next = (next + 1) % store.targets.size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(store.handedOut));
    state.counters["builds"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

void keyIdentifiers(benchmark::State& state) {
    static std::unique_ptr<BuildStore> store = sameNameStore(true, kNames, kPerName);
    build(state, *store, 0);
}

void noKeyIdentifiers(benchmark::State& state) {
    static std::unique_ptr<BuildStore> store = sameNameStore(false, kNames, kPerName);
    build(state, *store, 0);
}

// The store of state.range(0) certificates under 1,000 names, made once
// for each size.
void keyIdentifiersByStoreSize(benchmark::State& state) {
    static std::map<int64_t, std::unique_ptr<BuildStore>> stores;
    std::unique_ptr<BuildStore>& store = stores[state.range(0)];
    if (!store) store = sameNameStore(true, kManyNames, static_cast<size_t>(state.range(0)) / kManyNames);
    build(state, *store, 0);
}

void mesh(benchmark::State& state) {
    static std::unique_ptr<BuildStore> store = meshStore();
    build(state, *store, 575010);
}

BENCHMARK(keyIdentifiers)->Name("PathBuilding/keyid")->Unit(benchmark::kMicrosecond);
BENCHMARK(noKeyIdentifiers)->Name("PathBuilding/nokeyid")->Unit(benchmark::kMicrosecond);
BENCHMARK(mesh)->Name("PathBuilding/mesh")->Unit(benchmark::kMillisecond);
BENCHMARK(keyIdentifiersByStoreSize)
    ->Name("PathBuilding/keyid/issuers:1000")
    ->ArgName("certs")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
