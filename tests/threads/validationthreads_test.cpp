// Validation from several threads at once, as a host serves: each thread
// builds its own validator from one method object over shared stores,
// while another thread refreshes the CRL store and another switches the
// trace; and one certificate object, changed by the caller since it was
// decoded, handed to every thread. Meant to run under ThreadSanitizer
// (scripts/test.sh tsan), which turns any data race into a failure.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "nuvasnutility.h"
#include "nuvdefaulttrace.h"
#include "nuvnativevalidator.h"
#include "nuvtrace.h"
#include "nuvtracescope.h"
#include "support/crlbuilder.h"
#include "support/tempdir.h"
#include "support/testchain.h"
#include "sys/nuvsysclock.h"
#include "val/nuvmemorydatasource.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasncrlcontainer.h"
#include "x509/nuvasnx509certificate.h"

namespace {

using Bytes = TestDer::Bytes;

// 2030-01-01T00:00:00Z, inside the builders' default validity.
constexpr time_t kNow = 1893456000;
constexpr time_t kDay = 86400;
constexpr int kThreads = 8;
constexpr int kRounds = 12;
constexpr int kRefreshes = 24;
constexpr uint32_t kEverything = 0xFFFFFFFFu;

NUVASNCBuffer view(const Bytes& der) { return NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())); }

// A source that hands every validator the one store itself instead of a
// copy, as a host whose store is a shared service does: the validators'
// queries then meet the refreshes.
class SharedStore : public NUVDataSource {
public:
    explicit SharedStore(NUVMemoryDataSource& store) : store_(store) {}
    NUVDataSource* duplicate() const override { return new SharedStore(store_); }
    NUVASNCertificateContainer* getCertificatesBySubject(const NUVASNx500Name& subject) override {
        return store_.getCertificatesBySubject(subject);
    }
    NUVASNCertificateContainer* getCertificatesByIssuerAndSerial(const NUVASNx500Name& issuer,
                                                                 const NUVString& serialHex) override {
        return store_.getCertificatesByIssuerAndSerial(issuer, serialHex);
    }
    NUVASNCRLContainer* getARLsBySubject(const NUVASNx500Name& issuer) override {
        return store_.getARLsBySubject(issuer);
    }
    NUVASNCRLContainer* getCRLsBySubject(const NUVASNx500Name& issuer) override {
        return store_.getCRLsBySubject(issuer);
    }
    NUVASNCRLContainer* getCRLsByURL(const NUVString& url) override { return store_.getCRLsByURL(url); }

private:
    NUVMemoryDataSource& store_;
};

// Counts the records it is given, from any thread.
class CountingTrace : public NUVTrace {
public:
    CountingTrace() {
        enabled = 1;
        componentMask = kEverything;
        levelMask = kEverything;
    }
    std::atomic<uint64_t> records{0};

protected:
    bool emit(const char*, uint64_t, uint32_t, uint32_t, const char*, uint64_t) override {
        records.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
};

// A CRL of the chain's certificate at `position` that lists nothing,
// issued `age` seconds before now.
Bytes emptyCrl(size_t position, long number, time_t age) {
    CrlBuilder builder;
    builder.issuer(TestChain::name(position)).thisUpdate(kNow - age).crlNumber(number);
    return builder.sign(TestChain::key(position));
}

// Runs `validate` on each of kThreads threads, all started at once, `rounds`
// times and then for as long as `busy` says; the statuses other than 0, in
// no order.
std::vector<int> failuresOnThreads(const std::function<int()>& validate, int rounds,
                                   const std::function<bool()>& busy = [] { return false; }) {
    std::vector<std::vector<int>> failures(kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, &mine = failures[t]] {
            start.arrive_and_wait();
            for (int round = 0; round < rounds || busy(); ++round)
                if (const int status = validate(); status != 0) mine.push_back(status);
        });
    for (std::thread& thread : threads) thread.join();
    std::vector<int> all;
    for (const std::vector<int>& mine : failures) all.insert(all.end(), mine.begin(), mine.end());
    return all;
}

// Runs `step` over and over on a thread of its own while it lives.
class Background {
public:
    explicit Background(std::function<void()> step)
        : thread_([this, step = std::move(step)] {
              while (!stop_.load(std::memory_order_relaxed)) step();
          }) {}
    ~Background() {
        stop_.store(true, std::memory_order_relaxed);
        thread_.join();
    }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void briefly() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

class ValidationThreads : public testing::Test {
protected:
    void SetUp() override {
        NUVSysClock::setFixedTime(kNow);
        anchors.addCertificate(view(der[0]));
        crls.addCRL(view(emptyCrl(1, 1, kDay)));
        crls.addCRL(view(emptyCrl(2, 1, kDay)));
        method.trustPointList().push_back(&anchors);
        // Validators copy the store itself when they are made, and query
        // the shared one through the other source.
        method.crlDSList().push_back(&crls);
        method.crlDSList().push_back(&shared);
    }
    void TearDown() override { NUVSysClock::clearFixedTime(); }

    TestChain chain;
    const std::vector<Bytes> der = chain.der();
    NUVMemoryDataSource anchors;
    NUVMemoryDataSource crls;
    SharedStore shared{crls};
    NUVVALMethod::X509 method;
};

TEST_F(ValidationThreads, ValidateWhileTheCrlsAreRefreshedAndTheTraceSwitched) {
    std::vector<Bytes> refreshes;
    for (long number = 2; number < 2 + kRefreshes; ++number) refreshes.push_back(emptyCrl(2, number, kDay - number));
    TempDir dir;
    const std::string path = (dir.path() / "trace.log").string();
    const auto counting = std::make_shared<CountingTrace>();
    std::vector<int> failures;
    {
        size_t next = 0;
        std::atomic<bool> refreshed{false};
        Background refresher([&] {
            if (next < refreshes.size()) crls.addCRL(view(refreshes[next++]));
            refreshed.store(next == refreshes.size(), std::memory_order_relaxed);
            briefly();
        });
        Background switcher([&] {
            NUVDefaultTrace::instance().configure(path.c_str(), NUV_TRACE_COMPONENT, kEverything);
            briefly();
            NUVDefaultTrace::instance().disable();
            NUVTrace::install(counting);
            briefly();
            NUVTrace::install(nullptr);
        });
        failures = failuresOnThreads(
            [this] {
                NUVNativeValidator validator(method);
                return validator.validateCertificateChain(*TestChain::container(der));
            },
            kRounds, [&refreshed] { return !refreshed.load(std::memory_order_relaxed); });
    }
    NUVDefaultTrace::instance().disable();
    EXPECT_TRUE(failures.empty()) << failures.size() << " validations failed, the first with " << failures.front();
    EXPECT_EQ(crls.crlCount(), 2u + refreshes.size());
}

// The validator copies its target by encoding it: the threads encode one
// object whose cached encoding the caller's change has made stale, anew in
// each round.
TEST_F(ValidationThreads, ShareOneCertificateWhoseEncodingIsStale) {
    std::unique_ptr<NUVASNx509Certificate> ee(TestChain::decode(der[2]));
    long serial = 0;
    ASSERT_EQ(ee->fields().tbsCertificate.serialNumber.get_value(serial), 0);
    const NUVASNx509Certificate& target = *ee;
    std::vector<int> failures;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_EQ(ee->edit_fields().tbsCertificate.serialNumber.set_value(serial), 0);
        ASSERT_FALSE(ee->is_encoding_valid());
        const std::vector<int> more = failuresOnThreads(
            [this, &target] {
                NUVNativeValidator validator(method);
                const std::unique_ptr<NUVASNCertificateContainer> extra = TestChain::container({der[1]});
                return validator.validateCertificate(target, extra.get());
            },
            1);
        failures.insert(failures.end(), more.begin(), more.end());
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " validations failed, the first with " << failures.front();
    const NUVBuffer encoded = NUVASNUtility::getDEREncoding(target);
    EXPECT_EQ(Bytes(encoded.data(), encoded.data() + encoded.size()), der[2]);
}

// Copies of one certificate that the cache of recent decodes keeps read
// its members until they are changed: every thread copies it, reads its
// copies and changes them at once, and the kept certificate stays whole.
TEST_F(ValidationThreads, CopiesOfOneKeptCertificateChangedOnEveryThread) {
    for (int i = 0; i < 2; ++i) delete TestChain::decode(der[2]);
    std::atomic<long> next{1000};
    const std::vector<int> failures = failuresOnThreads(
        [this, &next] {
            NUVASNx509Certificate copy(0), copyOfCopy(0);
            NUVASNUtility::setDEREncoding(view(der[2]), copy);
            if (copyOfCopy.copy_value(copy) != 0) return 1;
            if (NUVASNx500Name::compare(copy.subject(), copyOfCopy.subject()) != 0) return 2;
            if (copy.edit_fields().tbsCertificate.serialNumber.set_value(next.fetch_add(1)) != 0) return 3;
            const NUVBuffer changed = NUVASNUtility::getDEREncoding(copy);
            const NUVBuffer kept = NUVASNUtility::getDEREncoding(copyOfCopy);
            if (Bytes(changed.data(), changed.data() + changed.size()) == der[2]) return 4;
            return Bytes(kept.data(), kept.data() + kept.size()) == der[2] ? 0 : 5;
        },
        kRounds);
    EXPECT_TRUE(failures.empty()) << failures.size() << " copies went wrong, the first with " << failures.front();
    NUVASNx509Certificate later(0);
    NUVASNUtility::setDEREncoding(view(der[2]), later);
    later.invalidate_encoding();
    const NUVBuffer encoded = NUVASNUtility::getDEREncoding(later);
    EXPECT_EQ(Bytes(encoded.data(), encoded.data() + encoded.size()), der[2]);
}

}  // namespace
