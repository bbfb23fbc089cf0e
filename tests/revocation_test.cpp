// The revocation step as a caller meets it: a chain of anchor, CA and end
// entity validated with fixture-built CRLs in a memory store, an OCSP
// answer of choice, downloads from a fake HTTP client and CRL files; each
// case gives the status and whether the undetermined record was written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crypto/nuvcptutility.h"
#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvnativevalidator.h"
#include "nuvtracescope.h"
#include "nuvutility.h"
#include "nuvvalcert.h"
#include "nuvvalcrl.h"
#include "nuvvalerrors.h"
#include "support/crlbuilder.h"
#include "support/fakehttpclient.h"
#include "support/recordingtrace.h"
#include "support/tempdir.h"
#include "support/testchain.h"
#include "sys/nuvsysclock.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasncrlcontainer.h"
#include "x509/nuvasnx500name.h"

namespace {

using Bytes = TestDer::Bytes;
using DistributionPoint = CertBuilder::DistributionPoint;

// 2030-01-01T00:00:00Z, inside the builders' default validity.
constexpr time_t kNow = 1893456000;
constexpr time_t kDay = 86400;
constexpr long kEeSerial = 3;
// No answer given: the check object's own OCSP slot answers.
constexpr int kOwnOcsp = -1;

NUVASNCBuffer view(const Bytes& der) { return NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())); }

// A check object whose OCSP slot gives a fixed answer.
class FixedOcspCert : public NUVValCert {
public:
    FixedOcspCert(NUVASNx509Certificate* certificate, NUVValidator* validator, int answer)
        : NUVValCert(certificate, validator, true), answer_(answer) {}
    int validateNotRevokedOCSP(NUVValCert&, NUVChainState&, const NUVCPTAlgorithmFactory*) override {
        return answer_;
    }

private:
    int answer_;
};

class FixedOcspValidator : public NUVNativeValidator {
public:
    FixedOcspValidator(const NUVVALMethod::OBJECT& method, int answer) : NUVNativeValidator(method), answer_(answer) {}
    NUVValCert* makeCert(NUVASNx509Certificate* certificate) override {
        if (answer_ == kOwnOcsp) return NUVNativeValidator::makeCert(certificate);
        return new FixedOcspCert(certificate, this, answer_);
    }

private:
    int answer_;
};

// A CRL source that fails every query but those for the anchor's name.
class FailingSource : public NUVMemoryDataSource {
public:
    FailingSource() { addCRL(view(anchorCrl())); }
    NUVDataSource* duplicate() const override { return new FailingSource(*this); }
    NUVASNCRLContainer* getARLsBySubject(const NUVASNx500Name& name) override {
        return isAnchor(name) ? NUVMemoryDataSource::getARLsBySubject(name) : fail();
    }
    NUVASNCRLContainer* getCRLsBySubject(const NUVASNx500Name&) override { return fail(); }
    NUVASNCRLContainer* getCRLsByURL(const NUVString&) override { return fail(); }

    // The anchor's CRL, listing nothing.
    static Bytes anchorCrl() {
        CrlBuilder builder;
        return builder.issuer(TestChain::name(1)).sign(TestChain::key(1));
    }

private:
    static bool isAnchor(const NUVASNx500Name& name) {
        NUVASNx500Name anchor(0);
        NUVASNUtility::setDEREncoding(view(TestChain::name(1).der()), anchor);
        return NUVASNx500Name::compare(name, anchor) == 0;
    }
    static NUVASNCRLContainer* fail() { NUV_THROW(NUVDBException, 1, "the store is down"); }
};

// A CRL of the CA (which issued the end entity) or of the anchor (which
// issued the CA), before signing.
CrlBuilder crlOf(size_t position) {
    CrlBuilder builder;
    builder.issuer(TestChain::name(position));
    return builder;
}

Bytes signedBy(size_t position, const CrlBuilder& builder) { return builder.sign(TestChain::key(position)); }

Bytes caCrl(const std::function<void(CrlBuilder&)>& edit = {}) {
    CrlBuilder builder = crlOf(2);
    if (edit) edit(builder);
    return signedBy(2, builder);
}

Bytes revokingEe() { return caCrl([](CrlBuilder& b) { b.revoke(kEeSerial, kNow - kDay); }); }

void expired(CrlBuilder& b) { b.thisUpdate(kNow - 10 * kDay).nextUpdate(kNow - kDay); }

// Expired a day before expired() ones, and listing the end entity.
void expiredEarlierListing(CrlBuilder& b) {
    b.thisUpdate(kNow - 10 * kDay).nextUpdate(kNow - 2 * kDay).revoke(kEeSerial, kNow - 20 * kDay);
}

// Expired as expired() ones, and signed by the wrong key.
Bytes expiredRejected() {
    CrlBuilder builder = crlOf(2);
    expired(builder);
    return signedBy(1, builder);
}

struct Outcome {
    int status;
    bool undetermined;
    std::string info;
};

class RevocationTest : public testing::Test {
public:
    void SetUp() override { NUVSysClock::setFixedTime(kNow); }
    void TearDown() override { NUVSysClock::clearFixedTime(); }

    void add(const Bytes& crl, const std::vector<NUVString>& urls = {}) { store.addCRL(view(crl), urls); }
    // The anchor's CRL, listing nothing: the CA's own status is settled.
    void addAnchorCrl() { add(FailingSource::anchorCrl()); }

    Outcome run(int ocspAnswer = kOwnOcsp) {
        const std::vector<Bytes> der = chain.der();
        anchors = NUVMemoryDataSource();
        anchors.addCertificate(view(der[0]));
        method.trustPointList().clear();
        method.trustPointList().push_back(&anchors);
        method.crlDSList().clear();
        for (NUVDataSource* source : sources) method.crlDSList().push_back(source);
        FixedOcspValidator validator(method, ocspAnswer);
        const int status = validator.validateCertificateChain(*TestChain::container(der));
        const NUVVALMethod::OBJECT& results = *validator.getMethod();
        return {status, results.revocationUndetermined != 0, results.revocationUndeterminedInfo.str()};
    }

    TestChain chain;
    NUVVALMethod::X509 method;
    NUVMemoryDataSource anchors;
    NUVMemoryDataSource store;
    std::vector<NUVDataSource*> sources{&store};
    FakeHttpClient http;
};

// One row of the outcome table: what the store holds, how the end entity
// and the method are set up, the OCSP answer, and what comes of it.
struct OutcomeCase {
    const char* name;
    int status;
    bool undetermined;
    std::function<void(RevocationTest&)> setUp;
    int ocspAnswer = kOwnOcsp;
};

class Outcomes : public RevocationTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(Outcomes, StatusAndRecord) {
    const OutcomeCase& c = GetParam();
    c.setUp(*this);
    const Outcome outcome = run(c.ocspAnswer);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.undetermined, c.undetermined) << outcome.info;
}

std::string caseName(const testing::TestParamInfo<OutcomeCase>& info) { return info.param.name; }

void withResponder(RevocationTest& t) { t.method.ocspResponderURL = NUVBuffer(std::string("http://ocsp.example/")); }

void criticalPoints(RevocationTest& t, const std::vector<TestGeneralName>& names) {
    t.chain.ee.crlDistributionPoints({{names}}, true);
}

void noSources(RevocationTest& t) { t.sources.clear(); }

INSTANTIATE_TEST_SUITE_P(
    Table, Outcomes,
    testing::Values(
        OutcomeCase{"OcspGood", 0, false,
                    [](RevocationTest& t) {
                        withResponder(t);
                        t.add(revokingEe());
                    },
                    0},
        OutcomeCase{"OcspRevoked", 575032, false, withResponder, 575032},
        OutcomeCase{"CurrentCrlLists", 575032, false,
                    [](RevocationTest& t) {
                        t.addAnchorCrl();
                        t.add(revokingEe());
                    }},
        OutcomeCase{"CurrentCrlDoesNotList", 0, false,
                    [](RevocationTest& t) {
                        t.addAnchorCrl();
                        t.add(caCrl());
                    }},
        OutcomeCase{"OnlyAnExpiredCrlLists", 575032, true,
                    [](RevocationTest& t) {
                        t.addAnchorCrl();
                        t.add(caCrl([](CrlBuilder& b) {
                            expired(b);
                            b.revoke(kEeSerial, kNow - 20 * kDay);
                        }));
                    }},
        OutcomeCase{"OnlyAnExpiredCrlDoesNotList", 0, true,
                    [](RevocationTest& t) {
                        t.addAnchorCrl();
                        t.add(caCrl(expired));
                    }},
        OutcomeCase{"NoUsableCrl", 0, true,
                    [](RevocationTest& t) {
                        t.addAnchorCrl();
                        t.add(signedBy(1, crlOf(2).revoke(kEeSerial, kNow - kDay)));
                    }},
        OutcomeCase{"NoCrlOfTheIssuer", 0, true, [](RevocationTest& t) { t.addAnchorCrl(); }},
        OutcomeCase{"NoSourceAnswers", 575044, true,
                    [](RevocationTest& t) {
                        static FailingSource failing;
                        t.sources = {&failing};
                    }},
        OutcomeCase{"NoSourceAnswersCriticalPoints", 575039, true,
                    [](RevocationTest& t) {
                        static FailingSource failing;
                        t.sources = {&failing};
                        criticalPoints(t, {TestGeneralName::dirName(TestChain::name(2))});
                    }},
        // No name to look a CRL up by; not even the issuer's name is asked.
        OutcomeCase{"CriticalPointsWithoutUsableName", 575039, true,
                    [](RevocationTest& t) {
                        t.addAnchorCrl();
                        t.add(revokingEe());
                        criticalPoints(t, {TestGeneralName::dns("crl.example"),
                                           TestGeneralName::uri("ftp://crl.example/ca.crl")});
                    }},
        OutcomeCase{"CriticalPointsNoSource", 575040, false,
                    [](RevocationTest& t) {
                        noSources(t);
                        criticalPoints(t, {TestGeneralName::dirName(TestChain::name(2))});
                    }},
        // Critical distribution points mean the CRLs decide, whatever OCSP says.
        OutcomeCase{"CriticalPointsSkipOcsp", 575032, false,
                    [](RevocationTest& t) {
                        withResponder(t);
                        t.addAnchorCrl();
                        t.add(revokingEe());
                        criticalPoints(t, {TestGeneralName::dirName(TestChain::name(2))});
                    },
                    0},
        OutcomeCase{"OcspStaleRevoked", 575032, true,
                    [](RevocationTest& t) {
                        withResponder(t);
                        t.add(caCrl());
                    },
                    575071},
        OutcomeCase{"OcspStaleGoodThenCrl", 0, false,
                    [](RevocationTest& t) {
                        withResponder(t);
                        t.addAnchorCrl();
                        t.add(caCrl());
                    },
                    575070},
        OutcomeCase{"NoSourceOcspUndetermined", 0, true,
                    [](RevocationTest& t) {
                        noSources(t);
                        withResponder(t);
                    }},
        OutcomeCase{"NoSourceOcspStaleRevoked", 575032, true,
                    [](RevocationTest& t) {
                        noSources(t);
                        withResponder(t);
                    },
                    575071},
        OutcomeCase{"NoSourceNoOcsp", 0, false, noSources}),
    caseName);

// The walks: the CRLs of one answer, the order of the three walks, the
// expired CRLs, and the reasons a CRL speaks for.
INSTANTIATE_TEST_SUITE_P(
    Walks, Outcomes,
    testing::Values(
        OutcomeCase{"LaterCrlOfTheAnswerLists", 575032, false,
                    [](RevocationTest& t) {
                        t.addAnchorCrl();
                        t.add(caCrl([](CrlBuilder& b) { b.crlNumber(1); }));
                        t.add(caCrl([](CrlBuilder& b) { b.crlNumber(2).revoke(kEeSerial, kNow - kDay); }));
                    }},
        // Settled by the CRL at the distribution point: the issuer's name is not asked.
        OutcomeCase{"PointSettlesBeforeTheIssuerName", 0, false,
                    [](RevocationTest& t) {
                        const TestName point{{"O", "Test"}, {"CN", "CRL1"}};
                        t.chain.ee.crlDistributionPoints({{{TestGeneralName::dirName(point)}}});
                        t.addAnchorCrl();
                        t.add(caCrl([&](CrlBuilder& b) {
                            b.issuingDistributionPoint({.fullName = {TestGeneralName::dirName(point)}});
                        }));
                        t.add(revokingEe());
                    }},
        OutcomeCase{"LaterExpiredCrlRejectedEarlierLists", 575032, true,
                    [](RevocationTest& t) {
                        t.addAnchorCrl();
                        t.add(expiredRejected());
                        t.add(caCrl(expiredEarlierListing));
                    }},
        OutcomeCase{"LaterExpiredCrlDoesNotListEndsTheFallback", 0, true,
                    [](RevocationTest& t) {
                        t.addAnchorCrl();
                        t.add(caCrl(expiredEarlierListing));
                        t.add(caCrl(expired));
                    }},
        OutcomeCase{"SomeReasonsDoNotSettle", 0, true,
                    [](RevocationTest& t) {
                        t.addAnchorCrl();
                        t.add(caCrl([](CrlBuilder& b) {
                            b.issuingDistributionPoint(
                                {.onlySomeReasons = 1u << CrlBuilder::KeyCompromise | 1u << CrlBuilder::CACompromise});
                        }));
                    }},
        OutcomeCase{"SomeReasonsRevoke", 575032, false,
                    [](RevocationTest& t) {
                        t.addAnchorCrl();
                        t.add(caCrl([](CrlBuilder& b) {
                            b.issuingDistributionPoint({.onlySomeReasons = 1u << CrlBuilder::KeyCompromise})
                                .revoke(kEeSerial, kNow - kDay, 1);
                        }));
                    }},
        OutcomeCase{"ReasonsCoveredTogetherSettle", 0, false,
                    [](RevocationTest& t) {
                        t.addAnchorCrl();
                        t.add(caCrl([](CrlBuilder& b) {
                            b.crlNumber(1).issuingDistributionPoint(
                                {.onlySomeReasons = 1u << CrlBuilder::KeyCompromise});
                        }));
                        t.add(caCrl([](CrlBuilder& b) {
                            b.crlNumber(2).issuingDistributionPoint(
                                {.onlySomeReasons = NUVValCRL::kAllReasons & ~(1u << CrlBuilder::KeyCompromise)});
                        }));
                    }},
        // A distribution point that serves some reasons: its complete CRL
        // speaks only for those.
        OutcomeCase{"PointForSomeReasonsDoesNotSettle", 0, true,
                    [](RevocationTest& t) {
                        const TestName point{{"O", "Test"}, {"CN", "CRL1"}};
                        t.chain.ee.crlDistributionPoints(
                            {{{TestGeneralName::dirName(point)}, 1u << CrlBuilder::KeyCompromise}});
                        t.addAnchorCrl();
                        t.add(caCrl([&](CrlBuilder& b) {
                            b.issuingDistributionPoint({.fullName = {TestGeneralName::dirName(point)}});
                        }));
                    }},
        OutcomeCase{"DeltaCrlRevokes", 575032, false,
                    [](RevocationTest& t) {
                        t.addAnchorCrl();
                        t.add(caCrl([](CrlBuilder& b) { b.crlNumber(1); }));
                        t.add(caCrl([](CrlBuilder& b) { b.deltaCrlIndicator(1).revoke(kEeSerial, kNow - kDay, 1); }));
                    }},
        OutcomeCase{"DeltaCrlLiftsAHoldTheCompleteCrlNeverHad", 0, false,
                    [](RevocationTest& t) {
                        t.addAnchorCrl();
                        t.add(caCrl([](CrlBuilder& b) { b.crlNumber(1); }));
                        t.add(caCrl([](CrlBuilder& b) {
                            b.deltaCrlIndicator(1).revoke(kEeSerial, kNow - kDay, CrlBuilder::RemoveFromCRL);
                        }));
                    }},
        OutcomeCase{"OnlyADeltaCrl", 0, true,
                    [](RevocationTest& t) {
                        t.addAnchorCrl();
                        t.add(caCrl([](CrlBuilder& b) { b.deltaCrlIndicator(1); }));
                    }},
        // A CA target asks for the CRLs that cover CA certificates.
        OutcomeCase{"UserCrlDoesNotServeACaTarget", 0, true,
                    [](RevocationTest& t) {
                        t.chain.ee.basicConstraints(true);
                        t.addAnchorCrl();
                        t.add(caCrl([](CrlBuilder& b) {
                            b.issuingDistributionPoint({.onlyUsers = true}).revoke(kEeSerial, kNow - kDay);
                        }));
                    }}),
    caseName);

TEST_F(RevocationTest, TheRecordNamesEveryUndeterminedCertificateInTurn) {
    const Outcome outcome = run();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.info,
              "[IssuerName=]CN=Anchor,O=Test[Serial#=]02[SubjectName=]CN=CA,O=Test"
              "[IssuerName=]CN=CA,O=Test[Serial#=]03[SubjectName=]CN=EE,O=Test");
}

TEST_F(RevocationTest, ARejectedCrlIsTracedOnlyWhenTheTraceIsOn) {
    addAnchorCrl();
    add(signedBy(1, crlOf(2).thisUpdate(kNow - 10 * kDay)));
    {
        RecordingTrace off(0, 0);
        EXPECT_EQ(run().status, 0);
        EXPECT_TRUE(off.records.empty());
    }
    RecordingTrace on(NUV_TRACE_COMPONENT, NUV_TRACE_DIAGNOSTIC);
    EXPECT_EQ(run().status, 0);
    const auto blocks = on.find(NUV_TRACE_DIAGNOSTIC, "Rejected CRL");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].text,
              std::string("\nRejected CRL\n  Issuer: CN=CA,O=Test\n  Issued: Sat Dec 22 00:00:00 2029\n"
                          "  Reason: ") +
                  NUVUtility::getErrorString(NUVVAL_ERR_SIGNATURE_MISMATCH).str() + "\n");
    EXPECT_EQ(on.find(NUV_TRACE_DIAGNOSTIC, "Failed to determined revocation status").size(), 1u);
}

TEST_F(RevocationTest, ExpiredCrlsAreTriedLatestFirst) {
    RecordingTrace trace(NUV_TRACE_COMPONENT, NUV_TRACE_DIAGNOSTIC);
    addAnchorCrl();
    add(expiredRejected());
    add(caCrl(expiredEarlierListing));
    EXPECT_EQ(run().status, 575032);
    EXPECT_EQ(trace.find(NUV_TRACE_DIAGNOSTIC, "Trying Old CRL's").size(), 2u);
    EXPECT_EQ(trace.find(NUV_TRACE_DIAGNOSTIC, "Revoked by Old CRL").size(), 1u);
}

// Downloads and file reads: the end entity names its CRL by URI, the store
// holds only the anchor's CRL (so the issuer's name finds no CRL of the CA).
class Retrieval : public RevocationTest {
public:
    void SetUp() override {
        RevocationTest::SetUp();
        addAnchorCrl();
        method.crlHttpClient = &http;
    }
    void pointTo(const std::vector<std::string>& uris) {
        std::vector<TestGeneralName> names;
        for (const std::string& uri : uris) names.push_back(TestGeneralName::uri(uri));
        std::vector<DistributionPoint> points;
        for (const TestGeneralName& name : names) points.push_back({{name}});
        chain.ee.crlDistributionPoints(points);
    }

    // A null message expects nothing.
    void expectTracedOnce(const char* message) const {
        if (message == nullptr) return;
        EXPECT_EQ(trace.find(NUV_TRACE_DIAGNOSTIC, message).size(), 1u) << message;
    }

    RecordingTrace trace{NUV_TRACE_COMPONENT, NUV_TRACE_DIAGNOSTIC};
};

std::string base64(const Bytes& der) {
    const NUVBuffer text = NUVCPTUtility::encodeData_BASE64(view(der));
    return text.toString();
}

struct BodyCase {
    const char* name;
    std::function<void(FakeHttpClient&, const std::string& url)> serve;
    int status;
    const char* message;
};

class HttpBodies : public Retrieval, public testing::WithParamInterface<BodyCase> {};

TEST_P(HttpBodies, AreReadAsDerThenAsBase64) {
    const BodyCase& c = GetParam();
    const std::string url = "http://crl.example/ca.crl";
    pointTo({url});
    c.serve(http, url);
    const Outcome outcome = run();
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.undetermined, c.status == 0);
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests[0].url, url);
    EXPECT_TRUE(http.requests[0].body.empty());
    expectTracedOnce(c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, HttpBodies,
    testing::Values(
        BodyCase{"Der", [](FakeHttpClient& h, const std::string& u) { h.serve(u, revokingEe()); }, 575032, nullptr},
        BodyCase{"Base64", [](FakeHttpClient& h, const std::string& u) { h.serve(u, base64(revokingEe())); }, 575032,
                 nullptr},
        BodyCase{"Neither", [](FakeHttpClient& h, const std::string& u) { h.serve(u, std::string("<html>")); }, 0,
                 "CRL not base64 on retry"},
        // An answer that fails gives no CRL and no message of its own.
        BodyCase{"NotFound", [](FakeHttpClient&, const std::string&) {}, 0, nullptr},
        // Only the issuer's CRLs are looked at.
        BodyCase{"AnotherIssuersCrl",
                 [](FakeHttpClient& h, const std::string& u) {
                     h.serve(u, signedBy(1, crlOf(1).revoke(kEeSerial, kNow - kDay)));
                 },
                 0, nullptr}),
    [](const testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST_F(Retrieval, WithoutAClientHttpIsSkippedAndLdapStillServes) {
    method.crlHttpClient = nullptr;
    pointTo({"http://crl.example/ca.crl", "lDaP://dir.example/cn=CA?certificateRevocationList"});
    add(revokingEe(), {"lDaP://dir.example/cn=CA?certificateRevocationList"});
    EXPECT_EQ(run().status, 575032);
    EXPECT_EQ(trace.find(NUV_TRACE_DIAGNOSTIC, "Check if a HTTP Client has been added to validator").size(), 1u);
}

TEST_F(Retrieval, EachSourceDownloadsAgain) {
    NUVMemoryDataSource second;
    sources.push_back(&second);
    pointTo({"http://crl.example/ca.crl"});
    http.serve("http://crl.example/ca.crl", caCrl());
    EXPECT_FALSE(run().undetermined);
    EXPECT_EQ(http.requests.size(), 2u);
}

TEST_F(Retrieval, IgnoredUriPointsAreNotFetched) {
    method.ignoreURIDistributionPoints = 1;
    pointTo({"http://crl.example/ca.crl"});
    http.serve("http://crl.example/ca.crl", revokingEe());
    EXPECT_EQ(run().status, 0);
    EXPECT_TRUE(http.requests.empty());
}

// A certificate naming many places that never answer costs a bounded
// number of downloads and file reads.
TEST_F(Retrieval, DownloadsAndFileReadsPerCertificateAreBounded) {
    TempDir dir;
    std::vector<std::string> uris;
    for (int i = 0; i < 5; ++i) uris.push_back("http://dead.example/" + std::to_string(i) + ".crl");
    uris.push_back("file://" + (dir.path() / "missing.crl").string());
    pointTo(uris);
    const Outcome outcome = run();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(http.requests.size(), 4u);
    EXPECT_EQ(trace.find(NUV_TRACE_DIAGNOSTIC, "CRL downloads and file reads are used up").size(), 2u);
    EXPECT_TRUE(trace.find(NUV_TRACE_DIAGNOSTIC, "missing.crl: No such file").empty());
}

struct FileCase {
    const char* name;
    // The URI, with {dir} standing for the folder the files are in.
    std::string uri;
    std::function<void(const TempDir&)> setUp;
    int status;
    const char* message;
};

class CrlFiles : public Retrieval, public testing::WithParamInterface<FileCase> {};

TEST_P(CrlFiles, AreReadOnlyWhenLocalAndRegular) {
    const FileCase& c = GetParam();
    TempDir dir;
    if (c.setUp) c.setUp(dir);
    std::string uri = c.uri;
    uri.replace(uri.find("{dir}"), 5, dir.path().string());
    pointTo({uri});
    const Outcome outcome = run();
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.undetermined, c.status == 0);
    expectTracedOnce(c.message);
}

void writeRevoking(const TempDir& dir) { dir.write("ca.crl", revokingEe()); }

INSTANTIATE_TEST_SUITE_P(
    Uris, CrlFiles,
    testing::Values(
        FileCase{"NoHost", "file://{dir}/ca.crl", writeRevoking, 575032, nullptr},
        FileCase{"Localhost", "file://LocalHost{dir}/ca.crl", writeRevoking, 575032, nullptr},
        FileCase{"PercentEscapes", "file://{dir}/ca%20%2Acrl",
                 [](const TempDir& d) { d.write("ca *crl", revokingEe()); }, 575032, nullptr},
        FileCase{"Base64", "file://{dir}/ca.crl", [](const TempDir& d) { d.write("ca.crl", base64(revokingEe())); },
                 575032, nullptr},
        FileCase{"AnotherHost", "file://crl.example{dir}/ca.crl", writeRevoking, 0,
                 "names no local file: a file on another host (crl.example)"},
        FileCase{"BadEscape", "file://{dir}/ca%zz.crl", writeRevoking, 0, "a bad or NUL percent-escape"},
        FileCase{"EscapedNul", "file://{dir}/ca%00.crl", writeRevoking, 0, "a bad or NUL percent-escape"},
        FileCase{"Fragment", "file://{dir}/ca.crl#x", writeRevoking, 0, "a query or fragment"},
        FileCase{"Missing", "file://{dir}/ca.crl", {}, 0, "ca.crl: No such file or directory"},
        FileCase{"Folder", "file://{dir}/ca.crl",
                 [](const TempDir& d) { std::filesystem::create_directory(d.path() / "ca.crl"); }, 0,
                 "ca.crl: not a regular file"},
        // Opened without waiting for a writer, and refused.
        FileCase{"Fifo", "file://{dir}/ca.crl",
                 [](const TempDir& d) { ASSERT_EQ(mkfifo((d.path() / "ca.crl").c_str(), 0600), 0); }, 0,
                 "ca.crl: not a regular file"},
        FileCase{"LargerThanAnHttpBody", "file://{dir}/ca.crl",
                 [](const TempDir& d) {
                     std::filesystem::resize_file(d.write("ca.crl", revokingEe()),
                                                  NUVHttpClient::kDefaultMaxBodyBytes + 1);
                 },
                 0, "larger than the limit"},
        FileCase{"Empty", "file://{dir}/ca.crl", [](const TempDir& d) { d.write("ca.crl", Bytes()); }, 0, nullptr}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

}  // namespace
