// CRL downloads through the host's HTTP client, from a real HTTP server on
// 127.0.0.1: the CA and the end entity of a chain name their CRLs by http
// URLs on the server, and the chain is validated with an empty CRL store
// (or one that refuses every query), for each way the server can answer
// for the end entity's CRL.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "crypto/nuvcptutility.h"
#include "nuvexception.h"
#include "nuvnativevalidator.h"
#include "support/crlbuilder.h"
#include "support/tempdir.h"
#include "support/testchain.h"
#include "support/testhttpserver.h"
#include "sys/nuvsysclock.h"
#include "val/nuvcurlhttpclient.h"
#include "x509/nuvasncertificatecontainer.h"

namespace {

using Bytes = TestDer::Bytes;
using namespace std::chrono_literals;

// 2030-01-01T00:00:00Z, inside the builders' default validity.
constexpr time_t kNow = 1893456000;
constexpr time_t kDay = 86400;
constexpr long kEeSerial = 3;
constexpr auto kTimeout = 1000ms;
constexpr size_t kBodyCap = 64 * 1024;
// Long past the client's time-out: a client that does not give up hangs
// the test for this long.
constexpr int kStallSeconds = 30;

Bytes crlOfCa(bool listingEe, size_t others = 0) {
    CrlBuilder builder;
    builder.issuer(TestChain::name(2));
    if (listingEe) builder.revoke(kEeSerial, kNow - kDay);
    for (size_t i = 0; i < others; ++i) builder.revoke(static_cast<long>(1000 + i), kNow - kDay);
    return builder.sign(TestChain::key(2));
}

std::string base64Lines(const Bytes& der) {
    std::string text = NUVCPTUtility::encodeData_BASE64(NUVBuffer(der).get()).toString();
    for (size_t at = 64; at < text.size(); at += 66) text.insert(at, "\r\n");
    return text;
}

// A CRL store that fails every query.
class RefusingStore : public NUVMemoryDataSource {
public:
    NUVDataSource* duplicate() const override { return new RefusingStore(*this); }
    NUVASNCRLContainer* getARLsBySubject(const NUVASNx500Name&) override { return refuse(); }
    NUVASNCRLContainer* getCRLsBySubject(const NUVASNx500Name&) override { return refuse(); }
    NUVASNCRLContainer* getCRLsByURL(const NUVString&) override { return refuse(); }

private:
    static NUVASNCRLContainer* refuse() { NUV_THROW(NUVDBException, 1, "the store is down"); }
};

struct DownloadCase {
    const char* name;
    // Sets up the server's answer at /ee.crl; `files` is a folder of the test's.
    std::function<void(TestHttpServer& server, const TempDir& files)> serve;
    // A CRL of the CA came down, and it lists the end entity.
    bool fetched;
    bool revoked;
};

class CrlDownloads : public testing::TestWithParam<DownloadCase> {
protected:
    void SetUp() override {
        if (std::string why = server.start(); !why.empty()) GTEST_SKIP() << why;
        NUVSysClock::setFixedTime(kNow);
        server.body("/anchor.crl", CrlBuilder().issuer(TestChain::name(1)).sign(TestChain::key(1)));
        chain.ca.crlDistributionPoints({{{TestGeneralName::uri(server.url("/anchor.crl"))}}});
        chain.ee.crlDistributionPoints({{{TestGeneralName::uri(server.url("/ee.crl"))}}});
        client.setTotalTimeout(kTimeout);
        client.setConnectTimeout(kTimeout);
        client.setMaxBodySize(kBodyCap);
        method.crlHttpClient = &client;
        // Signed once: a signature differs at every signing.
        der = chain.der();
        anchors.addCertificate(NUVBuffer(der[0]).get());
        method.trustPointList().push_back(&anchors);
    }
    void TearDown() override { NUVSysClock::clearFixedTime(); }

    int validate(NUVDataSource& crls, std::string& record) {
        method.crlDSList().clear();
        method.crlDSList().push_back(&crls);
        NUVNativeValidator validator(method);
        const int status = validator.validateCertificateChain(*TestChain::container(der));
        record = validator.getMethod()->revocationUndeterminedInfo.str();
        return status;
    }

    TestHttpServer server;
    TempDir files;
    TestChain chain;
    std::vector<Bytes> der;
    NUVCurlHttpClient client;
    NUVVALMethod::X509 method;
    NUVMemoryDataSource anchors;
};

// A CRL that did not come down leaves the end entity undetermined: status 0
// when the store answered its issuer's name (with nothing), 575044 when no
// source answered either.
TEST_P(CrlDownloads, GiveTheirOutcomeWithinTheTimeOut) {
    const DownloadCase& c = GetParam();
    c.serve(server, files);
    NUVMemoryDataSource empty;
    RefusingStore refusing;
    for (NUVDataSource* store : {static_cast<NUVDataSource*>(&empty), static_cast<NUVDataSource*>(&refusing)}) {
        const bool refuses = store == &refusing;
        SCOPED_TRACE(refuses ? "refusing store" : "empty store");
        std::string record;
        const auto start = std::chrono::steady_clock::now();
        const int status = validate(*store, record);
        EXPECT_LT(std::chrono::steady_clock::now() - start, kTimeout + 5s);
        if (c.fetched) {
            EXPECT_EQ(status, c.revoked ? 575032 : 0);
            EXPECT_EQ(record, "");
        } else {
            EXPECT_EQ(status, refuses ? 575044 : 0);
            EXPECT_EQ(record, "[IssuerName=]CN=CA,O=Test[Serial#=]03[SubjectName=]CN=EE,O=Test");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CrlDownloads,
    testing::Values(
        DownloadCase{"Der", [](TestHttpServer& s, const TempDir&) { s.body("/ee.crl", crlOfCa(true)); }, true, true},
        DownloadCase{"DerNotListing", [](TestHttpServer& s, const TempDir&) { s.body("/ee.crl", crlOfCa(false)); },
                     true, false},
        DownloadCase{"Base64",
                     [](TestHttpServer& s, const TempDir&) {
                         s.body("/ee.crl", base64Lines(crlOfCa(true)), "text/plain");
                     },
                     true, true},
        DownloadCase{"Pem",
                     [](TestHttpServer& s, const TempDir&) {
                         s.body("/ee.crl", TestDer::pem("X509 CRL", crlOfCa(true)), "application/x-pem-file");
                     },
                     true, true},
        DownloadCase{"NotFound", [](TestHttpServer&, const TempDir&) {}, false, false},
        DownloadCase{"Redirect",
                     [](TestHttpServer& s, const TempDir&) {
                         s.redirect("/ee.crl", "/moved.crl");
                         s.body("/moved.crl", crlOfCa(true));
                     },
                     true, true},
        // The file would revoke the end entity: it must not be read.
        DownloadCase{"RedirectToAFile",
                     [](TestHttpServer& s, const TempDir& files) {
                         s.redirect("/ee.crl", "file://" + files.write("ca.crl", crlOfCa(true)).string());
                     },
                     false, false},
        DownloadCase{"RedirectToHttps",
                     [](TestHttpServer& s, const TempDir&) {
                         s.redirect("/ee.crl", "https://127.0.0.1:" + std::to_string(s.port()) + "/moved.crl");
                         s.body("/moved.crl", crlOfCa(true));
                     },
                     false, false},
        // A real CRL, listing the end entity, over the client's cap.
        DownloadCase{"CrlOverTheCap",
                     [](TestHttpServer& s, const TempDir&) {
                         const Bytes crl = crlOfCa(true, 4000);
                         ASSERT_GT(crl.size(), kBodyCap);
                         s.body("/ee.crl", crl);
                     },
                     false, false},
        DownloadCase{"BodyOverTheCapWithoutLength",
                     [](TestHttpServer& s, const TempDir&) { s.large("/ee.crl", kBodyCap + 1, false); }, false,
                     false},
        DownloadCase{"Stalled", [](TestHttpServer& s, const TempDir&) { s.stall("/ee.crl", kStallSeconds); }, false,
                     false}),
    [](const testing::TestParamInfo<DownloadCase>& info) { return std::string(info.param.name); });

}  // namespace
