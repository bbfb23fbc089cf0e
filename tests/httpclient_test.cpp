// The host's HTTP client against a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "crypto/nuvcptutility.h"
#include "nuvexception.h"
#include "support/crlbuilder.h"
#include "support/testhttpserver.h"
#include "support/testkey.h"
#include "val/nuvcurlhttpclient.h"
#include "val/nuvhttperrors.h"

namespace {

using Bytes = TestDer::Bytes;
using namespace std::chrono_literals;

// A port on 127.0.0.1 that refuses connections: bound, so nothing else can
// take it while the test runs, but not listening.
class RefusingPort {
public:
    RefusingPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~RefusingPort() {
        if (fd_ >= 0) close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

// Made once: a signature differs at every signing.
const Bytes& testCrl() {
    static const Bytes crl = CrlBuilder()
                                 .issuer({{"CN", "HTTP CA"}})
                                 .revoke(7, CrlBuilder::kDefaultStart, 1)
                                 .crlNumber(3)
                                 .sign(TestKey::ecP256());
    return crl;
}

Bytes toBytes(const NUVBuffer& buffer) { return buffer.bytes(); }

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why = server.start(); !why.empty()) GTEST_SKIP() << why;
        server.body("/ca.crl", testCrl(), "application/pkix-crl");
    }

    // The code of one request; its answer is kept in `answer`, which starts
    // out not empty so that a failure is seen to empty it.
    int send(const std::string& url, const std::string& body = "") {
        answer = NUVBuffer(std::string("left over"));
        return client.sendRequest(NUVBuffer(url), NUVBuffer(body), answer);
    }

    TestHttpServer server;
    NUVCurlHttpClient client;
    NUVBuffer answer;
};

TEST_F(HttpClientTest, AnEmptyBodyIsAGetOfTheUrlExactlyAsGiven) {
    server.record("/crl");
    // Dot segments and escapes stay as they are; usePost does not turn an
    // empty body into a POST.
    for (uint8_t post : {0, 1}) {
        client.usePost = post;
        for (const std::string target : {"/crl", "/crl/a/../b%41c?x=1&y=%2F"}) {
            SCOPED_TRACE(target);
            ASSERT_EQ(send(server.url(target)), NUVHTTP_OK);
            EXPECT_EQ(answer.toString(), "recorded");
            const auto request = server.lastRequest("/crl");
            ASSERT_TRUE(request);
            EXPECT_EQ(request->method, "GET");
            EXPECT_EQ(request->target, target);
            EXPECT_EQ(request->body, "");
        }
    }
    EXPECT_EQ(send("HTTP://127.0.0.1:" + std::to_string(server.port()) + "/ca.crl"), NUVHTTP_OK);
    EXPECT_EQ(toBytes(answer), testCrl());
}

TEST_F(HttpClientTest, ABodyWithoutPostIsAppendedToTheUrlPercentEncoded) {
    server.record("/ocsp");
    const struct {
        const char* url;
        std::string body;
        const char* target;
    } cases[] = {
        {"/ocsp", "MEow+/=", "/ocsp/MEow%2B%2F%3D"},
        {"/ocsp/", "MEow+/=", "/ocsp/MEow%2B%2F%3D"},  // one slash, not two
        {"/ocsp", std::string("az09-._~ %\0\xff", 12), "/ocsp/az09-._~%20%25%00%FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        ASSERT_EQ(send(server.url(c.url), c.body), NUVHTTP_OK);
        const auto request = server.lastRequest("/ocsp");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->method, "GET");
        EXPECT_EQ(request->target, c.target);
        EXPECT_EQ(request->body, "");
    }
}

TEST_F(HttpClientTest, ABodyWithPostIsSentAsAnOcspRequest) {
    server.record("/ocsp");
    // Long enough that libcurl would otherwise wait for a 100 Continue.
    std::string body(3000, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 31);
    client.usePost = 1;
    ASSERT_EQ(send(server.url("/ocsp"), body), NUVHTTP_OK);
    EXPECT_EQ(answer.toString(), "recorded");
    const auto request = server.lastRequest("/ocsp");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->target, "/ocsp");
    EXPECT_EQ(request->headers.at("content-type"), "application/ocsp-request");
    EXPECT_EQ(request->headers.count("expect"), 0u);
    EXPECT_EQ(request->body, body);
    EXPECT_EQ(client.usePost, 1);
}

TEST_F(HttpClientTest, CrlsComeBackByteExactAsDerBase64AndPem) {
    const Bytes der = testCrl();
    std::string base64 = NUVCPTUtility::encodeData_BASE64(NUVBuffer(der).get()).toString();
    for (size_t at = 76; at < base64.size(); at += 78) base64.insert(at, "\r\n");
    const std::string pem = TestDer::pem("X509 CRL", der);
    server.body("/base64.crl", base64, "text/plain");
    server.body("/pem.crl", pem, "application/x-pem-file");

    ASSERT_EQ(send(server.url("/ca.crl")), NUVHTTP_OK);
    EXPECT_EQ(toBytes(answer), der);
    for (const auto& [path, text] : {std::pair{"/base64.crl", base64}, std::pair{"/pem.crl", pem}}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(send(server.url(path)), NUVHTTP_OK);
        EXPECT_EQ(answer.toString(), text);
        EXPECT_EQ(toBytes(NUVCPTUtility::decodeData_BASE64(answer.get())), der);
    }
}

TEST_F(HttpClientTest, AnswersOtherThan2xxGiveTheStatusCode) {
    server.body("/gone", std::string("not here"), "text/plain", 404);
    server.body("/broken", std::string("oops"), "text/plain", 500);
    server.body("/choices", std::string("pick one"), "text/plain", 300);  // a 3xx without a Location
    for (const char* path : {"/missing", "/gone", "/broken", "/choices"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(send(server.url(path)), NUVHTTP_ERR_STATUS);
        EXPECT_TRUE(answer.empty());
    }
    server.body("/nothing", std::string(), "text/plain", 204);
    EXPECT_EQ(send(server.url("/nothing")), NUVHTTP_OK);
    EXPECT_TRUE(answer.empty());
}

TEST_F(HttpClientTest, RedirectsToHttpAreFollowed) {
    server.record("/moved");
    client.usePost = 1;
    // 307 and 308 repeat a POST; the others turn it into a GET.
    const struct {
        int status;
        bool absolute;
        const char* method;
    } cases[] = {{301, false, "GET"}, {302, true, "GET"},   {303, false, "GET"},
                 {307, true, "POST"}, {308, false, "POST"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        server.redirect("/old", c.absolute ? server.url("/moved/here") : "/moved/here", c.status);
        ASSERT_EQ(send(server.url("/old"), "request"), NUVHTTP_OK);
        EXPECT_EQ(answer.toString(), "recorded");
        const auto request = server.lastRequest("/moved");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->target, "/moved/here");
        EXPECT_EQ(request->method, c.method);
        EXPECT_EQ(request->body, c.method == std::string("POST") ? "request" : "");
    }
    // Another http server is followed too (a CRL moved to a mirror); here the
    // same server under another name.
    server.redirect("/old", "http://localhost:" + std::to_string(server.port()) + "/moved/there");
    ASSERT_EQ(send(server.url("/old")), NUVHTTP_OK);
    const auto request = server.lastRequest("/moved");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->target, "/moved/there");
}

TEST_F(HttpClientTest, FiveRedirectsAreFollowedAndNoMore) {
    for (int hops : {5, 6}) {
        SCOPED_TRACE(hops);
        const std::string chain = "/chain" + std::to_string(hops) + "/";
        for (int hop = 0; hop < hops; ++hop)
            server.redirect(chain + std::to_string(hop), chain + std::to_string(hop + 1));
        server.body(chain + std::to_string(hops), testCrl());
        const int status = send(server.url(chain + "0"));
        EXPECT_EQ(status, hops <= NUVCurlHttpClient::kMaxRedirects ? NUVHTTP_OK : NUVHTTP_ERR_TOO_MANY_REDIRECTS);
        EXPECT_EQ(toBytes(answer), status == NUVHTTP_OK ? testCrl() : Bytes());
    }
}

TEST_F(HttpClientTest, RedirectsToAnotherSchemeAreRefusedWithoutConnecting) {
    const std::string port = std::to_string(server.port());
    for (const std::string& location : {
             "ftp://127.0.0.1:" + port + "/ca.crl",
             std::string("file:///etc/hostname"),
             "https://127.0.0.1:" + port + "/ca.crl",
             "ldap://127.0.0.1:" + port + "/cn=CA",
             std::string("http://[::1"),
         }) {
        SCOPED_TRACE(location);
        server.redirect("/away", location);
        const int before = server.connections();
        EXPECT_EQ(send(server.url("/away")), NUVHTTP_ERR_REDIRECT_REFUSED);
        EXPECT_TRUE(answer.empty());
        EXPECT_EQ(server.connections(), before + 1);
    }
}

TEST_F(HttpClientTest, BodiesOverTheCapAreRefused) {
    client.setMaxBodySize(1000);
    // With a Content-Length the answer is refused at its headers; without,
    // once the bytes pass the cap.
    for (bool contentLength : {true, false}) {
        SCOPED_TRACE(contentLength);
        server.large("/fits", 1000, contentLength);
        server.large("/over", 1001, contentLength);
        EXPECT_EQ(send(server.url("/fits")), NUVHTTP_OK);
        EXPECT_EQ(answer.size(), 1000u);
        EXPECT_EQ(send(server.url("/over")), NUVHTTP_ERR_BODY_TOO_LARGE);
        EXPECT_TRUE(answer.empty());
    }
    // The default cap, 32 MiB.
    NUVCurlHttpClient fresh;
    server.large("/huge", NUVCurlHttpClient::kDefaultMaxBodyBytes + 1, true);
    EXPECT_EQ(fresh.sendRequest(NUVBuffer(server.url("/huge")), NUVBuffer(), answer), NUVHTTP_ERR_BODY_TOO_LARGE);
}

TEST_F(HttpClientTest, AStalledServerGivesTheTimeOut) {
    server.stall("/stalled", 10);
    client.setTotalTimeout(1s);
    EXPECT_EQ(send(server.url("/stalled")), NUVHTTP_ERR_TIMEOUT);
    EXPECT_TRUE(answer.empty());
    // The time-out is for the whole exchange, redirects included.
    server.redirect("/to-stalled", "/stalled");
    EXPECT_EQ(send(server.url("/to-stalled")), NUVHTTP_ERR_TIMEOUT);
}

TEST_F(HttpClientTest, ARefusedConnectionGivesItsCode) {
    RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    EXPECT_EQ(send("http://127.0.0.1:" + std::to_string(refusing.port()) + "/ca.crl"), NUVHTTP_ERR_CONNECT);
    EXPECT_TRUE(answer.empty());
}

TEST_F(HttpClientTest, ProxiesNamedByTheEnvironmentAreNotUsed) {
    RefusingPort proxy;
    const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(proxy.port());
    const char* names[] = {"http_proxy", "HTTP_PROXY", "ALL_PROXY", "all_proxy"};
    for (const char* name : names) setenv(name, proxyUrl.c_str(), 1);
    const int status = send(server.url("/ca.crl"));
    for (const char* name : names) unsetenv(name);
    EXPECT_EQ(status, NUVHTTP_OK);
    EXPECT_EQ(toBytes(answer), testCrl());
}

TEST_F(HttpClientTest, OtherSchemesAndMalformedUrlsAreRefusedWithoutConnecting) {
    const std::string at = "127.0.0.1:" + std::to_string(server.port());
    const struct {
        std::string url;
        int status;
    } cases[] = {
        {"https://" + at + "/ca.crl", NUVHTTP_ERR_UNSUPPORTED_SCHEME},
        {"HTTPS://" + at + "/ca.crl", NUVHTTP_ERR_UNSUPPORTED_SCHEME},
        {"ldap://" + at + "/cn=CA?certificateRevocationList", NUVHTTP_ERR_UNSUPPORTED_SCHEME},
        {"ftp://" + at + "/ca.crl", NUVHTTP_ERR_UNSUPPORTED_SCHEME},
        {"file:///etc/hostname", NUVHTTP_ERR_UNSUPPORTED_SCHEME},
        {"gopher://" + at + "/", NUVHTTP_ERR_UNSUPPORTED_SCHEME},
        {"", NUVHTTP_ERR_BAD_URL},
        {"http://", NUVHTTP_ERR_BAD_URL},
        {at + "/ca.crl", NUVHTTP_ERR_BAD_URL},
        {"http://" + at + "/ca crl", NUVHTTP_ERR_BAD_URL},
        {"http://" + at + "/ca.crl\r\nX-Injected: 1", NUVHTTP_ERR_BAD_URL},
        {"http://" + at + std::string("/ca.crl\0.txt", 12), NUVHTTP_ERR_BAD_URL},
        {"http://" + at + "/caf\xc3\xa9.crl", NUVHTTP_ERR_BAD_URL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        for (uint8_t post : {0, 1}) {
            client.usePost = post;
            EXPECT_EQ(send(c.url), c.status);
            EXPECT_EQ(send(c.url, "body"), c.status);
            EXPECT_TRUE(answer.empty());
        }
    }
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(HttpClientTest, OneClientServesManyThreadsAtOnce) {
    server.record("/ocsp");
    constexpr int kThreads = 8;
    constexpr int kRounds = 4;
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                NUVBuffer crl;
                NUVBuffer ocsp;
                const std::string body = "thread" + std::to_string(t) + "+" + std::to_string(round);
                if (client.sendRequest(NUVBuffer(server.url("/ca.crl")), NUVBuffer(), crl) == NUVHTTP_OK &&
                    crl.bytes() == testCrl() &&
                    client.sendRequest(NUVBuffer(server.url("/ocsp")), NUVBuffer(body), ocsp) == NUVHTTP_OK &&
                    ocsp.toString() == "recorded")
                    ++good;
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(good, kThreads * kRounds);
}

TEST(HttpClientLimits, DefaultsAndOnlyPositiveLimits) {
    NUVCurlHttpClient client;
    EXPECT_EQ(client.connectTimeout(), 5s);
    EXPECT_EQ(client.totalTimeout(), 20s);
    EXPECT_EQ(client.maxBodySize(), size_t{32} << 20);
    // libcurl reads a time-out of 0 as none at all.
    EXPECT_THROW(client.setConnectTimeout(0ms), NUVVALException);
    EXPECT_THROW(client.setTotalTimeout(-1ms), NUVVALException);
    EXPECT_THROW(client.setMaxBodySize(0), NUVVALException);
    client.setTotalTimeout(1500ms);
    EXPECT_EQ(client.totalTimeout(), 1500ms);
}

}  // namespace
