// nuvhost driven as a user drives it: a fresh process per run, with a fixed
// argument vector, its output and exit status read back.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "asnbase/nuvasnerrors.h"
#include "nuvutility.h"
#include "nuvvalerrors.h"
#include "val/nuvhttperrors.h"
#include "support/certbuilder.h"
#include "support/crlbuilder.h"
#include "support/ocsppki.h"
#include "support/ocspresponsebuilder.h"
#include "support/pkitsdata.h"
#include "support/tempdir.h"
#include "support/testchain.h"
#include "support/testgeneralname.h"
#include "support/testhttpserver.h"
#include "support/testkey.h"
#include "support/testprocess.h"
#include "support/testslapd.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBinDir = NUV_BUILD_BIN_DIR;
// Goes up two levels from this source file, so the samples are read from the source tree. It must
// stay above kSampleChain, whose initializer calls sample() and so needs this path already
// constructed.
const fs::path kSamples = fs::path(__FILE__).parent_path().parent_path() / "samples";

using HostRun = TestProcess::Result;

std::string readText(const fs::path& path) {
    // A file that can't be opened reads as an empty string, not as an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no extra entry: "a\nb\n" gives two lines and empty text gives none, so
    // the line counts in the tests are counts of printed lines. A blank line in between would
    // count.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs nuvhost with these arguments, within `limit`.
HostRun runHost(const std::vector<std::string>& args, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    std::vector<std::string> argv{(kBinDir / "nuvhost").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    HostRun run = TestProcess::run(argv, limit);
    EXPECT_FALSE(run.timedOut) << "nuvhost did not finish in time";
    return run;
}

std::string sample(const char* name) { return (kSamples / name).string(); }

// Checks that the line is "[prefix]status N: TEXT" with the host's text for
// N, and returns N.
int statusOf(const std::string& line, const std::string& prefix = "") {
    static const std::regex kStatus("status (-?[0-9]+): (.*)");
    std::smatch match;
    // The prefix test must come first: a line shorter than the prefix compares unequal, and the
    // short circuit then keeps begin() plus the prefix length from running past the end.
    if (line.compare(0, prefix.size(), prefix) != 0 ||
        !std::regex_match(line.begin() + static_cast<std::ptrdiff_t>(prefix.size()), line.end(), match, kStatus)) {
        ADD_FAILURE() << "no status line: '" << line << "'";
        return -1;
    }
    const int status = std::stoi(match[1].str());
    // A wrong text is recorded as a failure, but the number is still returned so that the caller
    // can go on to check the exit status.
    EXPECT_EQ(match[2].str(), NUVUtility::getErrorString(status).str()) << line;
    return status;
}

// Exit status 0 only when every status is 0, else 1.
int exitFor(const std::vector<int>& statuses) {
    for (int status : statuses)
        if (status != 0) return 1;
    return 0;
}

const std::vector<std::string> kSampleChain = {sample("root.pem"), sample("ca.pem"), sample("ee.pem")};

// The options go before --chain and the files after it, in the order given: root, CA, end entity
// for kSampleChain.
std::vector<std::string> chainArgs(const std::vector<std::string>& options, const std::vector<std::string>& files) {
    std::vector<std::string> args{"verify", "--trust", sample("root.pem")};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("--chain");
    args.insert(args.end(), files.begin(), files.end());
    return args;
}

TEST(NUVHostCommandLine, HelpExitsZeroAndTellsWhatIsMissing) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"verify", "--help"}}) {
        const HostRun run = runHost(args);
        EXPECT_EQ(run.exitStatus, 0) << args.back();
        EXPECT_NE(run.out.find("Usage: nuvhost verify"), std::string::npos);
        EXPECT_NE(run.out.find("--http-timeout S"), std::string::npos);
        EXPECT_NE(run.out.find("--ocsp-post"), std::string::npos);
        EXPECT_NE(run.out.find("--trust-self-signed"), std::string::npos);
        EXPECT_EQ(run.err, "");
    }
}

TEST(NUVHostCommandLine, UsageErrorsExitTwoNamingTheFault) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    const Case cases[] = {
        {{}, "no command"},
        {{"check", "x.pem"}, "'check'"},
        {{"verify"}, "no TARGET"},
        {{"verify", "--frobnicate", "x.pem"}, "'--frobnicate'"},
        {{"verify", "x.pem", "--trust"}, "--trust needs a value"},
        {{"verify", "--ssl-server", "--ssl-client", "x.pem"}, "--ssl-server and --ssl-client"},
        {{"verify", "--chain", "--build", "x.pem"}, "--chain and --build"},
        {{"verify", "--x509", "--pkix", "x.pem"}, "--x509 and --pkix"},
        {{"verify", "--time", "2030-01-01", "x.pem"}, "'2030-01-01'"},
        {{"verify", "--library", "a.so", "--library", "b.so", "x.pem"}, "--library given twice"},
        {{"verify", "--ocsp-signer-key", "k.pem", "x.pem"}, "--ocsp-signer-cert"},
        {{"verify", "--chain", "--extra", "c.pem", "x.pem"}, "--extra"},
        // The X.509 rules check no extended key usage, so the TLS roles
        // would be ignored.
        {{"verify", "--x509", "--ssl-server", "x.pem"}, "--ssl-server"},
        {{"verify", "--ssl-client", "--x509", "x.pem"}, "--ssl-client"},
        {{"verify", "--trust", "r.pem", "--trust-self-signed", "x.pem"}, "--trust and --trust-self-signed"},
        {{"verify", "--trust-self-signed", "--ldap", "ldap://127.0.0.1/o=Test", "x.pem"}, "--ldap"},
        {{"verify", "--http-timeout", "2", "x.pem"}, "--http-timeout has no use without --crl-download"},
        {{"verify", "--crl-download", "--http-timeout", "0", "x.pem"}, "'0'"},
        {{"verify", "--crl-download", "--http-timeout", "2s", "x.pem"}, "'2s'"},
        {{"verify", "--crl-download", "--http-timeout", "3601", "x.pem"}, "'3601'"},
        {{"verify", "--ocsp-post", "x.pem"}, "--ocsp-url or --ocsp-aia"},
    };
    for (const Case& c : cases) {
        const HostRun run = runHost(c.args);
        const std::string what = c.args.empty() ? "(nothing)" : c.args.back();
        EXPECT_EQ(run.exitStatus, 2) << what;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << what;
    }
}

class NUVHostFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const TestKey key = TestKey::ecP256();
        rootDer_ = CertBuilder().subject({{"CN", "DER Root"}}).basicConstraints(true).sign(key);
        root_ = dir_.write("root.der", rootDer_).string();
        // Forty bytes keep the start of the encoding, but its outer length then promises more than
        // the file holds.
        truncated_ = dir_.write("truncated.der", TestDer::Bytes(rootDer_.begin(), rootDer_.begin() + 40)).string();
        noEnd_ = dir_.write("noend.pem", std::string("-----BEGIN CERTIFICATE-----\nMIIB\n")).string();
        // Readable PEM without a certificate: a bad target, yet a usable key file for the signer
        // case whose certificate is missing.
        keyOnly_ = dir_.write("keyonly.pem", key.privateKeyPem()).string();
        // Key and certificate belong together, so a refusal of this pair can't be put down to a
        // mismatch.
        const TestKey edKey = TestKey::ed25519();
        edKey_ = dir_.write("ed.key", edKey.privateKeyPem()).string();
        edCert_ = dir_.write("ed.der", CertBuilder().subject({{"CN", "Ed"}}).sign(edKey)).string();
    }

    TempDir dir_;
    TestDer::Bytes rootDer_;
    std::string root_, truncated_, noEnd_, keyOnly_, edKey_, edCert_;
};

TEST_F(NUVHostFiles, DerTargetAndStoreAreRead) {
    const HostRun run = runHost({"verify", "--trust", root_, root_});
    const std::vector<std::string> lines = linesOf(run.out);
    // Fatal on purpose, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u) << run.out << run.err;
    EXPECT_EQ(run.exitStatus, exitFor({statusOf(lines[0])}));
}

TEST_F(NUVHostFiles, UnusableFilesExitTwoNamingTheFile) {
    const std::string missing = (dir_.path() / "missing.pem").string();
    const std::string sysLibrary = (kBinDir / "libnuv7sys_64.so").string();
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const Case cases[] = {
        {{missing}, missing},
        {{truncated_}, truncated_},
        {{noEnd_}, noEnd_},
        {{keyOnly_}, keyOnly_},
        {{"--chain", root_, truncated_}, truncated_},
        {{"--trust", truncated_, root_}, truncated_},
        {{"--crls", missing, root_}, missing},
        {{"--extra", noEnd_, root_}, noEnd_},
        {{"--ocsp-signer-key", keyOnly_, "--ocsp-signer-cert", missing, root_}, missing},
        {{"--ocsp-signer-key", root_, "--ocsp-signer-cert", root_, root_}, root_},
        {{"--ocsp-signer-key", edKey_, "--ocsp-signer-cert", edCert_, root_}, edCert_},
        {{"--library", missing, root_}, missing},
        // A shared object that registers no validator factory.
        {{"--library", sysLibrary, root_}, sysLibrary},
        {{"--trace", (dir_.path() / "no" / "trace.log").string(), root_}, "trace.log"},
    };
    for (const Case& c : cases) {
        // Each with a trust store that loads, so that the file named is the culprit.
        std::vector<std::string> args{"verify", "--trust", root_};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const HostRun run = runHost(args);
        EXPECT_EQ(run.exitStatus, 2) << c.named;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.named;
    }
}

// Without a trust store the library takes every self-signed certificate as
// a trust anchor, so anyone's root validates its own leaf. nuvhost runs so
// only when asked by name.
TEST_F(NUVHostFiles, WithoutATrustSourceItRunsOnlyWhenToldToTrustSelfSigned) {
    const TestKey fakeKey = TestKey::ecP256();
    const TestName fakeName{{"CN", "Fake Root"}};
    const std::string fakeRoot =
        dir_.write("fake-root.der", CertBuilder().subject(fakeName).basicConstraints(true).sign(fakeKey)).string();
    const std::string fakeLeaf =
        dir_.write("fake-leaf.der",
                   CertBuilder().issuer(fakeName).subject({{"CN", "Leaf"}}).publicKey(TestKey::ecP256()).sign(fakeKey))
            .string();

    for (const std::vector<std::string>& args : {std::vector<std::string>{"verify", "--extra", fakeRoot, fakeLeaf},
                                                 {"verify", "--chain", fakeRoot, fakeLeaf}}) {
        const HostRun refused = runHost(args);
        EXPECT_EQ(refused.exitStatus, 2) << refused.out;
        EXPECT_EQ(linesOf(refused.err).size(), 1u) << refused.err;
        EXPECT_NE(refused.err.find("--trust-self-signed"), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out, "");

        std::vector<std::string> asked = args;
        asked.insert(asked.begin() + 1, "--trust-self-signed");
        const HostRun run = runHost(asked);
        const std::vector<std::string> lines = linesOf(run.out);
        ASSERT_EQ(lines.size(), 1u) << run.out << run.err;
        EXPECT_EQ(statusOf(lines[0]), 0);
        EXPECT_EQ(run.exitStatus, 0);
    }
    // A trust store of the real root: the fake chain fails.
    const HostRun anchored = runHost({"verify", "--trust", root_, "--extra", fakeRoot, fakeLeaf});
    const std::vector<std::string> lines = linesOf(anchored.out);
    ASSERT_EQ(lines.size(), 1u) << anchored.out << anchored.err;
    EXPECT_NE(statusOf(lines[0]), 0);
    EXPECT_EQ(anchored.exitStatus, 1);
}

// Names are compared by their decoded bytes, so an excluded name that BER
// could write otherwise must not reach the comparison: the leaf named
// O=Evil under a CA that excludes O=Evil fails, and the same leaf with
// "Evil" written as a constructed UTF8String of "Ev" and "il" is no
// certificate to the host, whose decoder reads DER only.
TEST(NUVHostDer, ExcludedNameWrittenAsBerIsRefusedBeforeValidation) {
    TestChain chain(TestChain::Kind::PKIX);
    chain.ca.nameConstraints({}, {TestGeneralName::dirName({{"O", "Evil"}})});
    const TestDer::Bytes splitEvil = TestDer::cat({TestDer::oid("O"), {0x2C, 0x08, 0x0C, 0x02, 'E', 'v', 0x0C, 0x02,
                                                                        'i', 'l'}});
    const TestDer::Bytes cn = TestDer::cat({TestDer::oid("CN"), TestDer::text(0x0C, "EE")});
    const TestDer::Bytes berSubject = TestDer::sequence(
        {TestDer::tlv(0x31, TestDer::sequence({splitEvil})), TestDer::tlv(0x31, TestDer::sequence({cn}))});
    TempDir dir;
    auto run = [&] {
        const std::vector<TestDer::Bytes> der = chain.der();
        const std::string anchor = dir.writePem("anchor.pem", "CERTIFICATE", der[0]).string();
        return runHost({"verify", "--pkix", "--trust", anchor, "--chain", anchor,
                        dir.writePem("ca.pem", "CERTIFICATE", der[1]).string(),
                        dir.writePem("ee.pem", "CERTIFICATE", der[2]).string()});
    };

    chain.ee.subject({{"O", "Evil"}, {"CN", "EE"}});
    HostRun excluded = run();
    const std::vector<std::string> lines = linesOf(excluded.out);
    ASSERT_EQ(lines.size(), 1u) << excluded.out << excluded.err;
    EXPECT_EQ(statusOf(lines[0]), NUVVAL_ERR_NAME_EXCLUDED);
    EXPECT_EQ(excluded.exitStatus, 1);

    chain.ee.rawSubject(berSubject);
    HostRun refused = run();
    EXPECT_EQ(refused.exitStatus, 2) << refused.out;
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find((dir.path() / "ee.pem").string() + ": not a certificate in DER or PEM: " +
                               NUVUtility::getErrorString(NUVASN_ERR_CONSTRUCTED).str()),
              std::string::npos)
        << refused.err;
}

// A root and a CA under it with keys of their own, written to root.der and
// ca.der; the CA names `caPoints` as its CRL distribution points.
struct HostCa {
    HostCa(const TempDir& dir, const std::string& prefix,
           const std::vector<CertBuilder::DistributionPoint>& caPoints = {})
        : root{{"CN", prefix + " Root"}}, ca{{"CN", prefix + " CA"}} {
        rootFile = dir.write("root.der", CertBuilder().subject(root).basicConstraints(true).sign(rootKey)).string();
        CertBuilder builder;
        builder.subject(ca).issuer(root).serial(2).publicKey(caKey).basicConstraints(true);
        if (!caPoints.empty()) builder.crlDistributionPoints(caPoints);
        caFile = dir.write("ca.der", builder.sign(rootKey)).string();
    }

    TestKey rootKey = TestKey::ecP256();
    TestKey caKey = TestKey::ecP256();
    TestName root;
    TestName ca;
    std::string rootFile;
    std::string caFile;
};

// Each target has a validator, and so an undetermined record, of its own:
// the record follows the status of the target it is about, and
// --require-revocation turns it into exit status 1.
TEST(NUVHostRevocation, TheRecordFollowsItsTargetAndCanFailTheRun) {
    TempDir dir;
    const HostCa pki(dir, "Host");
    const std::string eeFile =
        dir.write("ee.der", CertBuilder().subject({{"CN", "Host EE"}}).issuer(pki.ca).serial(3).sign(pki.caKey))
            .string();
    // The root's CRL only: the CA's status is settled, the end entity's is not.
    std::filesystem::create_directory(dir.path() / "crls");
    dir.write("crls/root.crl", CrlBuilder().issuer(pki.root).sign(pki.rootKey));
    const std::vector<std::string> common{"verify",  "--time",     "2030-01-01T00:00:00Z",
                                          "--trust", pki.rootFile, "--certs",
                                          pki.caFile, "--crls",    (dir.path() / "crls").string()};
    for (const bool required : {false, true}) {
        std::vector<std::string> args = common;
        if (required) args.push_back("--require-revocation");
        args.insert(args.end(), {eeFile, pki.caFile});
        const HostRun run = runHost(args);
        const std::vector<std::string> lines = linesOf(run.out);
        ASSERT_EQ(lines.size(), 3u) << run.out << run.err;
        EXPECT_EQ(statusOf(lines[0], eeFile + ": "), 0);
        EXPECT_EQ(lines[1], eeFile + ": revocation undetermined: "
                                     "[IssuerName=]CN=Host CA[Serial#=]03[SubjectName=]CN=Host EE");
        EXPECT_EQ(statusOf(lines[2], pki.caFile + ": "), 0);
        EXPECT_EQ(run.exitStatus, required ? 1 : 0) << run.out;
    }
}

// --crl-download fetches the CRLs that http distribution points name from a
// server on 127.0.0.1, with no CRL store given.
TEST(NUVHostRevocation, CrlDownloadFetchesHttpDistributionPoints) {
    TestHttpServer server;
    if (std::string why = server.start(); !why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    const auto pointTo = [&](const std::string& path) {
        return std::vector<CertBuilder::DistributionPoint>{{{TestGeneralName::uri(server.url(path))}}};
    };
    const HostCa pki(dir, "Download", pointTo("/root.crl"));
    const auto endEntity = [&](const char* file, long serial) {
        return dir.write(file, CertBuilder()
                                   .subject({{"CN", "Download EE " + std::to_string(serial)}})
                                   .issuer(pki.ca)
                                   .serial(serial)
                                   .crlDistributionPoints(pointTo("/ca.crl"))
                                   .sign(pki.caKey))
            .string();
    };
    const std::string good = endEntity("good.der", 3);
    const std::string revoked = endEntity("revoked.der", 4);
    server.body("/root.crl", CrlBuilder().issuer(pki.root).sign(pki.rootKey));
    server.body("/ca.crl", CrlBuilder().issuer(pki.ca).revoke(4, CrlBuilder::kDefaultStart).sign(pki.caKey));
    const std::vector<std::string> common{"verify",  "--time",    "2030-01-01T00:00:00Z", "--trust", pki.rootFile,
                                          "--certs", pki.caFile, "--require-revocation"};

    std::vector<std::string> args = common;
    args.insert(args.end(), {"--crl-download", "--http-timeout", "2", good, revoked});
    HostRun run = runHost(args);
    std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out << run.err;
    EXPECT_EQ(statusOf(lines[0], good + ": "), 0);
    EXPECT_EQ(statusOf(lines[1], revoked + ": "), 575032);
    EXPECT_EQ(run.exitStatus, 1);

    // Without a CRL source revocation is not sought at all, even when
    // required, so the revoked end entity passes.
    args = common;
    args.push_back(revoked);
    run = runHost(args);
    lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out << run.err;
    EXPECT_EQ(statusOf(lines[0]), 0);
    EXPECT_EQ(run.exitStatus, 0);
}

// The test chain's end entity checked with OCSP by nuvhost, the CA from a
// certificate store, CRLs of the anchor and the CA (listing nothing) at hand.
class NUVHostOcsp : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why = server_.start(); !why.empty()) GTEST_SKIP() << why;
        anchor_ = dir_.write("anchor.der", OcspPki::der(OcspPki::Anchor)).string();
        ca_ = dir_.write("ca.der", OcspPki::der(OcspPki::Ca)).string();
        ee_ = dir_.write("ee.der", OcspPki::der(OcspPki::Ee)).string();
        std::filesystem::create_directory(dir_.path() / "crls");
        dir_.write("crls/anchor.crl", CrlBuilder().issuer(TestChain::name(1)).sign(OcspPki::anchorKey()));
        dir_.write("crls/ca.crl", CrlBuilder().issuer(TestChain::name(2)).sign(OcspPki::caKey()));
    }

    static TestDer::Bytes answer(OcspResponseBuilder::Status status) {
        return OcspResponseBuilder().add({OcspPki::eeCertId(), status}).sign(OcspPki::caKey());
    }

    // The status and the last OCSP result nuvhost prints for the end entity.
    std::pair<int, std::string> verify(const std::vector<std::string>& options) {
        std::vector<std::string> args{
            "verify", "--trust", anchor_, "--certs", ca_, "--crls", (dir_.path() / "crls").string()};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(ee_);
        const HostRun run = runHost(args, std::chrono::seconds(15));
        const std::vector<std::string> lines = linesOf(run.out);
        if (lines.size() != 2u) {
            ADD_FAILURE() << run.out << run.err;
            return {-1, ""};
        }
        const int status = statusOf(lines[0]);
        EXPECT_EQ(run.exitStatus, exitFor({status}));
        return {status, lines[1]};
    }

    static std::string ocspLine(int code) {
        return "last OCSP result " + std::to_string(code) + ": " + NUVUtility::getErrorString(code).str();
    }

    TestHttpServer server_;
    TempDir dir_;
    std::string anchor_, ca_, ee_;
};

TEST_F(NUVHostOcsp, TheResponderDecidesAndItsResultIsPrinted) {
    server_.canned("/good", answer(OcspResponseBuilder::Status::Good));
    server_.canned("/revoked", answer(OcspResponseBuilder::Status::Revoked));
    EXPECT_EQ(verify({"--ocsp-url", server_.url("/good")}), std::make_pair(0, ocspLine(0)));
    EXPECT_EQ(server_.lastRequest("/good")->method, "GET");
    EXPECT_EQ(verify({"--ocsp-url", server_.url("/revoked")}), std::make_pair(575032, ocspLine(575032)));
    EXPECT_EQ(verify({"--ocsp-url", server_.url("/good"), "--ocsp-post"}), std::make_pair(0, ocspLine(0)));
    EXPECT_EQ(server_.lastRequest("/good")->method, "POST");
}

// A responder that is not there, or does not answer within the time-out:
// the CRLs decide.
TEST_F(NUVHostOcsp, AnAbsentOrSilentResponderFallsBackToTheCrls) {
    const int dead = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(dead, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Bound but not listening: every connection is refused.
    ASSERT_EQ(bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(dead, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string deadUrl = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/ocsp";
    const auto [status, line] = verify({"--ocsp-url", deadUrl, "--http-timeout", "2"});
    close(dead);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(line, ocspLine(NUVHTTP_ERR_CONNECT));

    // By POST, which goes to the stalling path itself.
    server_.stall("/silent", 20);
    const auto [stalled, stalledLine] =
        verify({"--ocsp-url", server_.url("/silent"), "--ocsp-post", "--http-timeout", "1"});
    EXPECT_EQ(stalled, 0);
    EXPECT_EQ(stalledLine, ocspLine(NUVHTTP_ERR_TIMEOUT));
}

TEST(NUVHostSample, ChainGivesOneStatusLineAndItsExitStatus) {
    TempDir dir;
    const std::string bundle =
        dir.write("bundle.pem", readText(kSampleChain[0]) + readText(kSampleChain[1]) + readText(kSampleChain[2]))
            .string();
    std::vector<int> statuses;
    // Separate files, and the same chain in one PEM bundle.
    for (const std::vector<std::string>& files : {kSampleChain, std::vector<std::string>{bundle}}) {
        // The fixed time keeps the result independent of the clock.
        const HostRun run = runHost(chainArgs({"--time", "2030-06-01T00:00:00Z"}, files));
        const std::vector<std::string> lines = linesOf(run.out);
        ASSERT_EQ(lines.size(), 1u) << run.out << run.err;
        statuses.push_back(statusOf(lines[0]));
        EXPECT_EQ(run.exitStatus, exitFor({statuses.back()})) << lines[0];
    }
    // Compares separate files with the bundle. The status must be the same for both, but it is not
    // required to be 0.
    EXPECT_EQ(statuses[0], statuses[1]);
}

TEST(NUVHostSample, TimeAfterTheValidityFailsTheChain) {
    const HostRun run = runHost(chainArgs({"--time", "2050-01-01T00:00:00Z"}, kSampleChain));
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out << run.err;
    EXPECT_NE(statusOf(lines[0]), 0);
    // Exactly 1: the chain was judged and failed, whereas 2 would mean it was never judged.
    EXPECT_EQ(run.exitStatus, 1);
}

TEST(NUVHostSample, SeveralTargetsGiveOneLineEach) {
    const HostRun run = runHost({"verify", "--trust", sample("root.pem"), "--certs", sample("ca.pem"),
                                 sample("ee.pem"), sample("ca.pem")});
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out << run.err;
    // With more than one target each line starts with the path as it was typed, in command-line
    // order.
    const int ee = statusOf(lines[0], sample("ee.pem") + ": ");
    const int ca = statusOf(lines[1], sample("ca.pem") + ": ");
    EXPECT_EQ(run.exitStatus, exitFor({ee, ca}));
}

TEST(NUVHostSample, BuildPrintsTheChainAnchorFirst) {
    const HostRun run = runHost(
        {"verify", "--build", "--trust", sample("root.pem"), "--certs", sample("ca.pem"), sample("ee.pem")});
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_FALSE(lines.empty()) << run.err;
    const int status = statusOf(lines.back());
    EXPECT_EQ(run.exitStatus, exitFor({status}));
    // Everything before the closing status line is a subject name. A failed build must print no
    // subjects at all.
    const std::vector<std::string> subjects(lines.begin(), lines.end() - 1);
    if (status != 0) {
        EXPECT_TRUE(subjects.empty()) << run.out;
        return;
    }
    EXPECT_EQ(subjects, (std::vector<std::string>{"CN=nuv7 Sample Root CA,O=nuv7 Samples,C=XX",
                                                   "CN=nuv7 Sample Intermediate CA,O=nuv7 Samples,C=XX",
                                                   "CN=www.example.test,O=nuv7 Samples,C=XX"}));
}

TEST(NUVHostSample, TraceFileRecordsTheLoadedPlugin) {
    TempDir dir;
    const fs::path trace = dir.path() / "trace.log";
    const HostRun run = runHost(chainArgs({"--trace", trace.string()}, kSampleChain));
    // Either verdict will do, since no time is fixed here; only a refusal to run would spoil the
    // test.
    EXPECT_NE(run.exitStatus, 2) << run.err;
    // Tracing starts before the plug-in is loaded, so its start-up record is there.
    EXPECT_NE(readText(trace).find(fs::canonical(kBinDir / "libnuv7ostl_64.so").string()), std::string::npos);
}

TEST(NUVHostDirectory, PathsAreBuiltThroughTheDirectoryWhileItAnswers) {
    TestSlapd slapd;
    if (!slapd.running()) GTEST_SKIP() << "no test directory server: " << slapd.failure();
    const TestChain chain;
    const std::vector<TestDer::Bytes> ders = chain.der(3);
    slapd.add(TestChain::name(2), {{"cACertificate;binary", {ders[1]}}});
    TempDir dir;
    const std::string anchor = dir.write("anchor.der", ders[0]).string();
    const std::string target = dir.write("ee.der", ders[2]).string();
    const auto statusWith = [&](const std::vector<std::string>& options) {
        std::vector<std::string> args{"verify", "--trust", anchor};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(target);
        const HostRun run = runHost(args);
        // The status, and a revocation record where the directory holds no
        // CRL for the path.
        const std::vector<std::string> lines = linesOf(run.out);
        if (lines.empty() || lines.size() > 2u) {
            ADD_FAILURE() << run.out << run.err;
            return -1;
        }
        const int status = statusOf(lines[0]);
        EXPECT_EQ(run.exitStatus, exitFor({status})) << run.err;
        return status;
    };
    EXPECT_EQ(statusWith({"--ldap", slapd.url()}), 0);
    EXPECT_NE(statusWith({}), 0);
    slapd.stop();
    EXPECT_NE(statusWith({"--ldap", slapd.url()}), 0);
}

// PKITS chains whose CRLs are only in the directory, each filed under its
// issuer's entry as a directory publishes it; revocation must be determined.
// 4.4.3's end entity is listed on Good CA's CRL. The directory stopped, the
// CRL queries fail and so does the chain, with the record of Good CA.
TEST(NUVHostDirectory, PkitsRevocationIsDeterminedFromTheDirectory) {
    const fs::path pkits = PkitsData::dir();
    const std::vector<fs::path> crls = {pkits / "crls" / "TrustAnchorRootCRL.crl", pkits / "crls" / "GoodCACRL.crl"};
    const auto cert = [&](const char* name) { return (pkits / "certs" / (std::string(name) + ".crt")).string(); };
    const std::string anchor = cert("TrustAnchorRootCertificate");
    struct Case {
        const char* id;
        const char* endEntity;
        bool stopped;
        int status;
        std::string record;
    };
    // The stopped directory stays stopped: its case comes last.
    const Case cases[] = {
        {"4.1.1", "ValidCertificatePathTest1EE", false, 0, ""},
        {"4.4.3", "InvalidRevokedEETest3EE", false, NUVVAL_ERR_REVOKED, ""},
        {"4.1.1, directory stopped", "ValidCertificatePathTest1EE", true, NUVVAL_ERR_NO_CRL,
         "[IssuerName=]CN=Trust Anchor,O=Test Certificates 2011,C=US[Serial#=]02"
         "[SubjectName=]CN=Good CA,O=Test Certificates 2011,C=US"},
    };
    for (const std::string& file : {anchor, cert("GoodCACert"), cert(cases[0].endEntity), cert(cases[1].endEntity),
                                    crls[0].string(), crls[1].string()})
        if (PkitsData::read(file).empty()) GTEST_SKIP() << "PKITS data not found under " << pkits;
    TestSlapd slapd({"c=US"});
    if (!slapd.running()) GTEST_SKIP() << "no test directory server: " << slapd.failure();
    slapd.addCrlsByIssuer(crls);

    for (const Case& c : cases) {
        if (c.stopped) slapd.stop();
        const HostRun run = runHost({"verify", "--pkix", "--require-revocation", "--time", "2011-04-15T00:00:00Z",
                                     "--trust", anchor, "--ldap", slapd.url(), "--chain", anchor, cert("GoodCACert"),
                                     cert(c.endEntity)});
        const std::vector<std::string> lines = linesOf(run.out);
        ASSERT_EQ(lines.size(), c.record.empty() ? 1u : 2u) << c.id << ": " << run.out << run.err;
        EXPECT_EQ(statusOf(lines[0]), c.status) << c.id;
        if (!c.record.empty()) {
            EXPECT_EQ(lines[1], "revocation undetermined: " + c.record) << c.id;
        }
        EXPECT_EQ(run.exitStatus, c.status == 0 && c.record.empty() ? 0 : 1) << c.id;
    }
}

}  // namespace
