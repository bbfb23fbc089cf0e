// The directory data source against a real slapd of the test's own: what
// each query reads, which URLs it follows, how it names entries, and how it
// fails when the server is gone, silent, picky about credentials or too
// generous with its answer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvpkixvalidator.h"
#include "support/certbuilder.h"
#include "support/crlbuilder.h"
#include "support/pkitsdata.h"
#include "support/recordingtrace.h"
#include "support/testchain.h"
#include "support/testslapd.h"
#include "val/nuvdirerrors.h"
#include "val/nuvldapdatasource.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasncertificatelist.h"
#include "x509/nuvasncrlcontainer.h"
#include "x509/nuvasnx500name.h"
#include "x509/nuvasnx509certificate.h"

namespace {

using Bytes = TestDer::Bytes;
using Settings = NUVLdapDataSource::Settings;

std::unique_ptr<NUVASNx500Name> nameOf(const TestName& name) {
    auto decoded = std::make_unique<NUVASNx500Name>(0);
    const Bytes der = name.der();
    NUVASNUtility::setDEREncoding(NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())), *decoded);
    return decoded;
}

// The encodings of what a query found, in a sorted order (a directory keeps
// no order among values); the container is released here.
template <class Container>
std::vector<Bytes> found(Container* answer) {
    std::unique_ptr<Container> owned(answer);
    EXPECT_NE(owned, nullptr);
    if (!owned) return {};
    EXPECT_EQ(owned->ownership(), NUV_OWNING);
    std::vector<Bytes> ders;
    for (unsigned int i = 0; i < owned->size(); ++i) ders.push_back(NUVASNUtility::getDEREncoding(*owned->at(i)).bytes());
    std::sort(ders.begin(), ders.end());
    return ders;
}

std::vector<Bytes> sorted(std::vector<Bytes> ders) {
    std::sort(ders.begin(), ders.end());
    return ders;
}

// The code of the NUVDIRException a query raises; 0 when it raises none.
int dirError(const std::function<void()>& query) {
    try {
        query();
    } catch (const NUVException& e) {
        EXPECT_TRUE(e.isKindOf(NUVDIRException::getClassName())) << e.getMessage();
        return e.getError();
    }
    return 0;
}

// CertificatePair: [0] forward and [1] reverse, each EXPLICIT.
Bytes certificatePair(const Bytes& forward, const Bytes& reverse) {
    std::vector<Bytes> fields;
    if (!forward.empty()) fields.push_back(TestDer::tlv(TestDer::context(0, true), forward));
    if (!reverse.empty()) fields.push_back(TestDer::tlv(TestDer::context(1, true), reverse));
    return TestDer::sequence(fields);
}

class LdapDataSourceTest : public testing::Test {
protected:
    void SetUp() override {
        if (!slapd.running()) GTEST_SKIP() << "no test directory server: " << slapd.failure();
    }

    Bytes crl(const TestName& issuer, long number) const {
        return CrlBuilder().issuer(issuer).crlNumber(number).sign(key);
    }
    Bytes certificate(const TestName& subject, const TestName& issuer, long serial) const {
        return CertBuilder().subject(subject).issuer(issuer).serial(serial).basicConstraints(true).publicKey(key).sign(
            key);
    }
    // Short waits: a test of a dead or silent server should not take long.
    static Settings quick() {
        Settings settings;
        settings.connectTimeout = std::chrono::milliseconds(1000);
        settings.operationTimeout = std::chrono::milliseconds(1000);
        return settings;
    }
    std::unique_ptr<NUVLdapDataSource> source(const Settings& settings = quick()) const {
        return std::make_unique<NUVLdapDataSource>(slapd.url(), settings);
    }

    TestSlapd slapd;
    TestKey key = TestKey::ecP256();
};

TEST_F(LdapDataSourceTest, CrlsAndArlsAreReadFromTheEntryOfTheIssuer) {
    const TestName both{{"O", "Test"}, {"CN", "Both CA"}};
    const TestName complete{{"O", "Test"}, {"CN", "Complete CA"}};
    const Bytes crlOfBoth = crl(both, 1), arlOfBoth = crl(both, 2), crlOfComplete = crl(complete, 3);
    slapd.add(both, {{"certificateRevocationList;binary", {crlOfBoth}}, {"authorityRevocationList;binary", {arlOfBoth}}});
    slapd.add(complete, {{"certificateRevocationList;binary", {crlOfComplete}}});

    auto ldap = source();
    EXPECT_EQ(found(ldap->getCRLsBySubject(*nameOf(both))), std::vector<Bytes>{crlOfBoth});
    EXPECT_EQ(found(ldap->getARLsBySubject(*nameOf(both))), sorted({crlOfBoth, arlOfBoth}));
    // A complete CRL covers CA certificates too.
    EXPECT_EQ(found(ldap->getARLsBySubject(*nameOf(complete))), std::vector<Bytes>{crlOfComplete});
    // Names are matched as the directory matches them, not as bytes.
    EXPECT_EQ(found(ldap->getCRLsBySubject(*nameOf({{"O", "TEST"}, {"CN", "complete  ca"}}))),
              std::vector<Bytes>{crlOfComplete});
}

TEST_F(LdapDataSourceTest, MissingEntriesAndEmptyNamesAnswerWithNothing) {
    slapd.add({{"O", "Test"}}, {});
    auto ldap = source();
    for (const TestName& missing : {TestName{{"O", "Test"}, {"CN", "Nobody"}},
                                    TestName{{"O", "Test"}, {"OU", "Gone"}, {"CN", "Nobody"}},
                                    TestName{{"O", "Elsewhere"}}}) {
        EXPECT_TRUE(found(ldap->getCRLsBySubject(*nameOf(missing))).empty());
        EXPECT_TRUE(found(ldap->getCertificatesBySubject(*nameOf(missing))).empty());
    }
    // An empty Name is not even asked: the answers come with the server gone.
    slapd.stop();
    const auto empty = nameOf(TestName{});
    EXPECT_TRUE(found(ldap->getCertificatesBySubject(*empty)).empty());
    EXPECT_TRUE(found(ldap->getCRLsBySubject(*empty)).empty());
    EXPECT_TRUE(found(ldap->getARLsBySubject(*empty)).empty());
    EXPECT_TRUE(found(ldap->getCertificatesByIssuerAndSerial(*nameOf({{"O", "Test"}}), "01")).empty());
}

TEST_F(LdapDataSourceTest, CertificatesAreTheCaAndUserOnesAndTheForwardHalvesOfPairs) {
    const TestName ca{{"O", "Test"}, {"CN", "Pair CA"}};
    const TestName other{{"O", "Test"}, {"CN", "Other CA"}};
    const Bytes self = certificate(ca, ca, 1), user = certificate(ca, ca, 2);
    const Bytes forward = certificate(ca, other, 3), reverse = certificate(other, ca, 4);
    const Bytes onlyReverse = certificate(other, ca, 5);
    slapd.add(ca, {{"cACertificate;binary", {self}},
                   {"userCertificate;binary", {user}},
                   {"crossCertificatePair;binary", {certificatePair(forward, reverse), certificatePair({}, onlyReverse)}}});
    EXPECT_EQ(found(source()->getCertificatesBySubject(*nameOf(ca))), sorted({self, user, forward}));
}

TEST_F(LdapDataSourceTest, ValuesThatDoNotDecodeAreLeftOutWithAWarning) {
    const TestName ca{{"O", "Test"}, {"CN", "Odd CA"}};
    const Bytes good = certificate(ca, ca, 1);
    // The directory checks only the outer SEQUENCE of a pair.
    const Bytes noPair = TestDer::sequence({TestDer::integer(1)});
    const Bytes notACertificate = certificatePair(TestDer::sequence({TestDer::integer(2)}), {});
    slapd.add(ca, {{"cACertificate;binary", {good}}, {"crossCertificatePair;binary", {noPair, notACertificate}}});
    RecordingTrace trace;
    EXPECT_EQ(found(source()->getCertificatesBySubject(*nameOf(ca))), std::vector<Bytes>{good});
    EXPECT_EQ(trace.find(1, "is no certificate pair").size(), 1u);
    EXPECT_EQ(trace.find(1, "is no certificate (").size(), 1u);
    for (const TraceRecord& record : trace.find(1, "left out")) EXPECT_NE(record.text.find("CN=Odd CA,O=Test"), std::string::npos);
}

// Names whose text holds characters that end a value or an RDN unless
// escaped. Each names an entry of its own; a decoy sits where the text,
// read without its escapes, would lead.
struct HostileName {
    const char* what;
    TestName name;
};

TEST_F(LdapDataSourceTest, EscapedNamesReadExactlyTheirOwnEntry) {
    const TestName decoys[] = {
        {{"O", "Test"}, {"O", "Decoy"}, {"CN", "x"}},
        {{"O", "Test"}, {"CN", "y"}, {"OU", "Decoy", MBSTRING_UTF8, true}},
        {{"O", "Test"}, {"CN", "nul"}},
        {{"O", "Test"}, {"CN", "q"}},
    };
    const HostileName hostile[] = {
        {"comma, plus and equals", {{"O", "Test"}, {"CN", "a,b+c=d"}}},
        {"comma before an RDN", {{"O", "Test"}, {"CN", "x,O=Decoy"}}},
        {"semicolon before an RDN", {{"O", "Test"}, {"CN", "x;O=Decoy"}}},
        {"plus before an attribute", {{"O", "Test"}, {"CN", "y+OU=Decoy"}}},
        {"NUL", {{"O", "Test"}, {"CN", std::string("nul\0,O=Decoy", 12)}}},
        {"quotes", {{"O", "Test"}, {"CN", "\"q\""}}},
        {"leading hash", {{"O", "Test"}, {"O", "#hash"}}},
        {"leading and trailing space", {{"O", "Test"}, {"O", " spaced "}}},
        {"backslash, angle brackets", {{"O", "Test"}, {"CN", "back\\slash <a>"}}},
        {"non-ASCII", {{"O", "Test"}, {"CN", "Zo\xC3\xAB"}}},
        {"multi-valued RDN", {{"O", "Test"}, {"CN", "m"}, {"OU", "n", MBSTRING_UTF8, true}}},
    };
    std::vector<TestSlapd::Entry> entries;
    long number = 1;
    for (const TestName& decoy : decoys)
        entries.push_back({decoy.der(), {{"certificateRevocationList;binary", {crl(decoy, number++)}}}});
    std::vector<Bytes> expected;
    for (const HostileName& row : hostile) {
        expected.push_back(crl(row.name, number++));
        entries.push_back({row.name.der(), {{"certificateRevocationList;binary", {expected.back()}}}});
    }
    slapd.add(entries);
    auto ldap = source();
    for (size_t i = 0; i < std::size(hostile); ++i) {
        const std::string row = std::string(hostile[i].what) + ": " + TestSlapd::dnOf(hostile[i].name.der());
        try {
            EXPECT_EQ(found(ldap->getCRLsBySubject(*nameOf(hostile[i].name))), std::vector<Bytes>{expected[i]}) << row;
        } catch (const NUVException& e) {
            ADD_FAILURE() << row << ": " << e.getMessage();
        }
    }
}

TEST_F(LdapDataSourceTest, LdapUrlsOfTheOwnServerAreRead) {
    const TestName ca{{"O", "Test"}, {"CN", "Url CA"}};
    const Bytes crlDer = crl(ca, 1), arlDer = crl(ca, 2);
    slapd.add(ca, {{"certificateRevocationList;binary", {crlDer}}, {"authorityRevocationList;binary", {arlDer}}});
    const std::string entry = "/cn=Url%20CA,o=Test";
    struct Case {
        std::string url;
        std::vector<Bytes> expected;
    };
    const Case cases[] = {
        {slapd.url() + entry + "?certificateRevocationList;binary", {crlDer}},
        {slapd.url() + entry + "?certificateRevocationList", {crlDer}},
        {slapd.url() + entry + "?authorityRevocationList;binary", {arlDer}},
        {slapd.url() + entry, sorted({crlDer, arlDer})},
        {slapd.url() + entry + "?certificateRevocationList?base?(objectClass=pkiCA)", {crlDer}},
        {"LDAP://127.0.0.1:" + slapd.url().substr(slapd.url().rfind(':') + 1) + entry + "?certificateRevocationList",
         {crlDer}},
        // No host: the server the URL was found on.
        {"ldap://" + entry + "?certificateRevocationList", {crlDer}},
        {slapd.url() + "/cn=Nobody,o=Test?certificateRevocationList", {}},
    };
    auto ldap = source();
    for (const Case& c : cases) EXPECT_EQ(found(ldap->getCRLsByURL(c.url)), c.expected) << c.url;
}

TEST_F(LdapDataSourceTest, LdapUrlsThatCannotBeUsedAreRefused) {
    const std::string port = slapd.url().substr(slapd.url().rfind(':') + 1);
    const std::string entry = "/cn=Url%20CA,o=Test";
    struct Case {
        std::string url;
        int code;
    };
    const Case cases[] = {
        {"ldap://127.0.0.2:" + port + entry, NUVDIR_ERR_SERVER_NOT_ALLOWED},
        {"ldap://localhost:" + port + entry, NUVDIR_ERR_SERVER_NOT_ALLOWED},
        {"ldap://127.0.0.1:1" + entry, NUVDIR_ERR_SERVER_NOT_ALLOWED},
        {"ldaps://127.0.0.1:" + port + entry, NUVDIR_ERR_SERVER_NOT_ALLOWED},
        {slapd.url() + entry + "?userPassword", NUVDIR_ERR_BAD_URL},
        {slapd.url() + entry + "?cACertificate;binary", NUVDIR_ERR_BAD_URL},
        {slapd.url() + entry + "?certificateRevocationList?sub", NUVDIR_ERR_BAD_URL},
        {slapd.url() + entry + "?certificateRevocationList?base?" "?!x-unknown=1", NUVDIR_ERR_BAD_URL},
        {slapd.url() + "/", NUVDIR_ERR_BAD_URL},
        {"http://127.0.0.1:" + port + entry, NUVDIR_ERR_BAD_URL},
        {"ldap://[" + entry, NUVDIR_ERR_BAD_URL},
        {"ldap://127.0.0.1:" + port + std::string("/cn=a\0,o=Test", 13), NUVDIR_ERR_BAD_URL},
        {slapd.url() + "/cn=a%2,o=Test", NUVDIR_ERR_BAD_URL},
    };
    auto ldap = source();
    for (const Case& c : cases)
        EXPECT_EQ(dirError([&] { delete ldap->getCRLsByURL(NUVString(c.url.data(), c.url.size())); }), c.code) << c.url;
}

TEST_F(LdapDataSourceTest, AnotherServerIsAskedOnlyWhenAllowedAndThenAnonymously) {
    TestSlapd other;
    ASSERT_TRUE(other.running()) << other.failure();
    const TestName ca{{"O", "Test"}, {"CN", "Far CA"}};
    const Bytes crlDer = crl(ca, 1);
    other.add(ca, {{"certificateRevocationList;binary", {crlDer}}});
    const std::string url = other.url() + "/cn=Far%20CA,o=Test?certificateRevocationList";

    EXPECT_EQ(dirError([&] { delete source()->getCRLsByURL(url); }), NUVDIR_ERR_SERVER_NOT_ALLOWED);
    Settings open = quick();
    open.allowOtherServers = true;
    // Credentials that the other server would refuse: they are not sent there.
    open.bindDN = slapd.managerDN();
    open.password = TestSlapd::managerPassword();
    EXPECT_EQ(found(source(open)->getCRLsByURL(url)), std::vector<Bytes>{crlDer});
}

TEST_F(LdapDataSourceTest, BindCredentialsOpenWhatAnonymousClientsCannotSee) {
    const TestName hidden{{"O", "Test"}, {"OU", "Private"}, {"CN", "Hidden CA"}};
    const Bytes crlDer = crl(hidden, 1);
    slapd.add(hidden, {{"certificateRevocationList;binary", {crlDer}}});

    EXPECT_TRUE(found(source()->getCRLsBySubject(*nameOf(hidden))).empty());
    Settings bound = quick();
    bound.bindDN = slapd.managerDN();
    bound.password = TestSlapd::managerPassword();
    EXPECT_EQ(found(source(bound)->getCRLsBySubject(*nameOf(hidden))), std::vector<Bytes>{crlDer});

    for (const std::string& password : {std::string("wrong-secret"), std::string()}) {
        Settings wrong = bound;
        wrong.password = password;
        try {
            delete source(wrong)->getCRLsBySubject(*nameOf(hidden));
            ADD_FAILURE() << "a bind with password '" << password << "' went through";
        } catch (const NUVException& e) {
            EXPECT_EQ(e.getError(), NUVDIR_ERR_BIND);
            EXPECT_EQ(e.getMessage().str().find(slapd.managerDN()), std::string::npos) << e.getMessage();
            if (!password.empty()) {
                EXPECT_EQ(e.getMessage().str().find(password), std::string::npos) << e.getMessage();
            }
        }
    }
}

TEST_F(LdapDataSourceTest, AnAnswerOverTheSizeCapFailsAndTheSourceRecovers) {
    const TestName ca{{"O", "Test"}, {"CN", "Big CA"}};
    CrlBuilder big;
    big.issuer(ca).crlNumber(1);
    for (long serial = 1; serial <= 200; ++serial) big.revoke(serial, 1600000000);
    const Bytes bigCrl = big.sign(key);
    const TestName small{{"O", "Test"}, {"CN", "Small CA"}};
    const Bytes smallCrl = crl(small, 2);
    slapd.add({{ca.der(), {{"certificateRevocationList;binary", {bigCrl}}}},
               {small.der(), {{"certificateRevocationList;binary", {smallCrl}}}}});

    Settings capped = quick();
    capped.maxAnswerBytes = bigCrl.size() / 2;
    ASSERT_GT(capped.maxAnswerBytes, smallCrl.size() + 512);
    auto ldap = source(capped);
    EXPECT_EQ(dirError([&] { delete ldap->getCRLsBySubject(*nameOf(ca)); }), NUVDIR_ERR_SIZE_CAP);
    EXPECT_EQ(found(ldap->getCRLsBySubject(*nameOf(small))), std::vector<Bytes>{smallCrl});
    EXPECT_EQ(found(source()->getCRLsBySubject(*nameOf(ca))), std::vector<Bytes>{bigCrl});
}

TEST_F(LdapDataSourceTest, ASilentRestartedOrStoppedServer) {
    const TestName ca{{"O", "Test"}, {"CN", "Live CA"}};
    const Bytes crlDer = crl(ca, 1);
    slapd.add(ca, {{"certificateRevocationList;binary", {crlDer}}});
    auto ldap = source();
    EXPECT_EQ(found(ldap->getCRLsBySubject(*nameOf(ca))), std::vector<Bytes>{crlDer});

    // A stopped process still has its connections accepted by the kernel.
    slapd.pause();
    EXPECT_EQ(dirError([&] { delete ldap->getCRLsBySubject(*nameOf(ca)); }), NUVDIR_ERR_TIMEOUT);
    slapd.resume();
    EXPECT_EQ(found(ldap->getCRLsBySubject(*nameOf(ca))), std::vector<Bytes>{crlDer});

    // The kept connection died with the server: a fresh one serves.
    ASSERT_TRUE(slapd.restart()) << slapd.failure();
    EXPECT_EQ(found(ldap->getCRLsBySubject(*nameOf(ca))), std::vector<Bytes>{crlDer});

    slapd.stop();
    EXPECT_EQ(dirError([&] { delete ldap->getCRLsBySubject(*nameOf(ca)); }), NUVDIR_ERR_UNREACHABLE);
    EXPECT_EQ(dirError([&] { delete ldap->getCertificatesBySubject(*nameOf(ca)); }), NUVDIR_ERR_UNREACHABLE);
}

TEST_F(LdapDataSourceTest, ADuplicateKeepsTheSettingsAndOutlivesItsOriginal) {
    const TestName hidden{{"O", "Test"}, {"OU", "Private"}, {"CN", "Copied CA"}};
    CrlBuilder big;
    big.issuer(hidden).crlNumber(1);
    for (long serial = 1; serial <= 200; ++serial) big.revoke(serial, 1600000000);
    const Bytes bigCrl = big.sign(key);
    slapd.add(hidden, {{"certificateRevocationList;binary", {bigCrl}}, {"authorityRevocationList;binary", {crl(hidden, 2)}}});

    Settings settings = quick();
    settings.bindDN = slapd.managerDN();
    settings.password = TestSlapd::managerPassword();
    settings.maxAnswerBytes = bigCrl.size() / 2;
    auto original = source(settings);
    std::unique_ptr<NUVDataSource> copy(original->duplicate());
    original.reset();
    ASSERT_NE(dynamic_cast<NUVLdapDataSource*>(copy.get()), nullptr);
    EXPECT_EQ(static_cast<NUVLdapDataSource&>(*copy).url(), slapd.url());
    // The credentials came along (the ARL is visible) and so did the cap.
    EXPECT_EQ(dirError([&] { delete copy->getCRLsBySubject(*nameOf(hidden)); }), NUVDIR_ERR_SIZE_CAP);
    EXPECT_EQ(found(copy->getCRLsByURL(slapd.url() + "/cn=Copied%20CA,ou=Private,o=Test?authorityRevocationList")).size(),
              1u);
}

TEST_F(LdapDataSourceTest, PathBuildingFindsAnIntermediateKeptOnlyInTheDirectory) {
    TestChain chain(TestChain::Kind::PKIX);
    const std::vector<Bytes> ders = chain.der(3);
    const Bytes& anchor = ders[0];
    const Bytes& intermediate = ders[1];
    std::unique_ptr<NUVASNx509Certificate> target(TestChain::decode(ders[2]));
    ASSERT_NE(chain.validator({anchor})->validateCertificate(*target, nullptr), 0)
        << "the intermediate must be found nowhere but in the directory";

    struct Case {
        const char* attribute;
        Bytes value;
    };
    const Case cases[] = {
        {"cACertificate;binary", intermediate},
        {"crossCertificatePair;binary", certificatePair(intermediate, {})},
    };
    for (const Case& c : cases) {
        TestSlapd directory;
        ASSERT_TRUE(directory.running()) << directory.failure();
        directory.add(TestChain::name(2), {{c.attribute, {c.value}}});
        NUVLdapDataSource ldap(directory.url(), quick());
        NUVVALMethod::X509& method = chain.method();
        method.certDSList().push_back(&ldap);
        EXPECT_EQ(chain.validator({anchor})->validateCertificate(*target, nullptr), 0) << c.attribute;
        method.certDSList().pop_back();
    }
}

// The CRLs of a PKI filed as a directory publishes them, under their
// issuers' entries: the names PKITS gives its CAs are found as they are.
TEST(LdapDataSourcePkits, CrlsFiledUnderTheirIssuersAreFoundByTheIssuerName) {
    const std::filesystem::path crls = PkitsData::dir() / "crls";
    const std::vector<std::filesystem::path> files = {crls / "TrustAnchorRootCRL.crl", crls / "GoodCACRL.crl"};
    for (const auto& file : files)
        if (PkitsData::read(file).empty()) GTEST_SKIP() << "PKITS data not found under " << PkitsData::dir();
    TestSlapd slapd({"c=US"});
    if (!slapd.running()) GTEST_SKIP() << "no test directory server: " << slapd.failure();
    EXPECT_EQ(slapd.addCrlsByIssuer(files), (std::vector<std::string>{"CN=Good CA,O=Test Certificates 2011,C=US",
                                                                      "CN=Trust Anchor,O=Test Certificates 2011,C=US"}));
    NUVLdapDataSource ldap(slapd.url());
    for (const auto& file : files) {
        const Bytes der = PkitsData::read(file);
        NUVASNCertificateList crl(0);
        NUVASNUtility::setDEREncoding(NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())), crl);
        EXPECT_EQ(found(ldap.getCRLsBySubject(crl.issuer())), std::vector<Bytes>{der}) << file;
    }
}

// A directory server of one connection on 127.0.0.1: it answers the first
// search it reads with success and no entry, and then resets the connection
// (an RST, as a crashed server or a middlebox's idle time-out gives) when
// told. Every wait of its thread is bounded.
class ResettingServer {
public:
    ResettingServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 1) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { answerOnce(); });
    }
    ~ResettingServer() { reset(); }
    ResettingServer(const ResettingServer&) = delete;
    ResettingServer& operator=(const ResettingServer&) = delete;

    bool listening() const { return port_ != 0; }
    std::string url() const { return "ldap://127.0.0.1:" + std::to_string(port_); }

    // Resets the connection and stops listening: nothing answers any more.
    void reset() {
        if (thread_.joinable()) thread_.join();
        if (connection_ >= 0) {
            const linger abort{1, 0};
            setsockopt(connection_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            close(connection_);
            connection_ = -1;
        }
        if (listener_ >= 0) close(listener_);
        listener_ = -1;
    }

private:
    static bool ready(int fd) {
        pollfd wait{fd, POLLIN, 0};
        return poll(&wait, 1, 5000) == 1;
    }

    void answerOnce() {
        if (!ready(listener_)) return;
        connection_ = accept(listener_, nullptr, nullptr);
        unsigned char request[4096];
        if (connection_ < 0 || !ready(connection_)) return;
        const ssize_t n = recv(connection_, request, sizeof request, 0);
        // LDAPMessage: SEQUENCE, its length (short or long form), messageID.
        const size_t id = 2 + ((n > 1 && (request[1] & 0x80)) ? request[1] & 0x7F : 0);
        if (n < 0 || static_cast<size_t>(n) < id + 3 || request[id] != 0x02) return;
        const Bytes messageId(request + id, request + id + 2 + request[id + 1]);
        // SearchResultDone: success, no matched DN, no diagnostic.
        const Bytes done = {0x65, 0x07, 0x0A, 0x01, 0x00, 0x04, 0x00, 0x04, 0x00};
        const Bytes answer = TestDer::sequence({messageId, done});
        send(connection_, answer.data(), answer.size(), MSG_NOSIGNAL);
    }

    int listener_ = -1;
    int connection_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// The kept connection reset, the query writes to it and the source frees it:
// a write to a reset connection raises SIGPIPE, which ends the process
// unless the source keeps it from doing so.
TEST(LdapDataSource, AConnectionResetByTheServerFailsTheQueryAlone) {
    ResettingServer server;
    ASSERT_TRUE(server.listening());
    NUVLdapDataSource::Settings settings;
    settings.connectTimeout = std::chrono::milliseconds(1000);
    settings.operationTimeout = std::chrono::milliseconds(1000);
    NUVLdapDataSource ldap(server.url(), settings);
    const std::string url = server.url() + "/cn=Gone%20CA,o=Test";
    EXPECT_TRUE(found(ldap.getCRLsByURL(url)).empty());
    server.reset();
    EXPECT_EQ(dirError([&] { delete ldap.getCRLsByURL(url); }), NUVDIR_ERR_UNREACHABLE);
    // The thread's signal mask is as it was, and no SIGPIPE is left pending.
    sigset_t mask;
    sigset_t pending;
    ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &mask), 0);
    ASSERT_EQ(sigpending(&pending), 0);
    EXPECT_EQ(sigismember(&mask, SIGPIPE), 0);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST(LdapDataSource, IsBuiltFromTheUrlOfAServerAndSettingsInRange) {
    for (const char* url : {"http://127.0.0.1:389", "ldap:///", "ldap://", "ldap://127.0.0.1/o=Test",
                            "ldap://127.0.0.1:389/?cn", "ldapi://%2Ftmp%2Fsock", "ldap://127.0.0.1:389/??sub", "x"})
        EXPECT_EQ(dirError([&] { NUVLdapDataSource source(url); }), NUVDIR_ERR_BAD_URL) << url;
    EXPECT_EQ(dirError([] { NUVLdapDataSource source("ldap://127.0.0.1:389/"); }), 0);
    EXPECT_EQ(dirError([] { NUVLdapDataSource source("LDAPS://[::1]"); }), 0);
    for (auto change : std::vector<std::function<void(Settings&)>>{
             [](Settings& s) { s.connectTimeout = std::chrono::milliseconds(0); },
             [](Settings& s) { s.operationTimeout = std::chrono::milliseconds(-1); },
             [](Settings& s) { s.maxAnswerBytes = 0; }}) {
        Settings settings;
        change(settings);
        EXPECT_EQ(dirError([&] { NUVLdapDataSource source("ldap://127.0.0.1", settings); }), NUVDIR_ERR_BAD_SETTING);
    }
}

}  // namespace
