// A throw-away HTTP server on 127.0.0.1 for the tests: testhttpserver.py,
// started on a port the system picks, answering from a route table that the
// test writes here and may change while the server runs. The server is
// stopped by its own pid when the object goes.
//
//   TestHttpServer server;
//   if (std::string why = server.start(); !why.empty()) GTEST_SKIP() << why;
//   server.body("/ca.crl", crlDer, "application/pkix-crl");
//   server.redirect("/old.crl", "/ca.crl");
//   client.sendRequest(NUVBuffer(server.url("/old.crl")), NUVBuffer(), response);
//
// Each route call replaces the route of its path; a path without a route
// is answered 404.
#ifndef TESTHTTPSERVER_H
#define TESTHTTPSERVER_H

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/tempdir.h"

class TestHttpServer {
public:
    // A request as the server received it.
    struct Request {
        std::string method;
        std::string target;                          // the request target, query included, as sent
        std::map<std::string, std::string> headers;  // by lower-case name
        std::string body;
    };

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Starts the server; empty when it listens, else why it does not (no
    // python3, no port), for the test to skip with.
    std::string start();
    int port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by the path.
    std::string url(const std::string& path) const;

    void body(const std::string& path, const std::string& bytes,
              const std::string& contentType = "application/octet-stream", int status = 200);
    void body(const std::string& path, const TestDer::Bytes& bytes,
              const std::string& contentType = "application/octet-stream", int status = 200);
    // `location` goes out as given: a path, or a whole URL.
    void redirect(const std::string& path, const std::string& location, int status = 302);
    // `size` bytes, with or without a Content-Length.
    void large(const std::string& path, size_t size, bool contentLength);
    // No answer until the client gives up, or `seconds` pass.
    void stall(const std::string& path, int seconds);
    // Answers 200 "recorded" at the path and every path below it, and keeps
    // the last request it answered for lastRequest.
    void record(const std::string& path);
    // Answers `bytes` at the path and every path below it (an OCSP GET
    // puts its request there), and keeps the last request as record does.
    void canned(const std::string& path, const TestDer::Bytes& bytes,
                const std::string& contentType = "application/ocsp-response");
    // An OCSP responder at the path and below: each request, GET or POST,
    // is answered by running `command` (an `openssl ocsp` command line,
    // see OpensslOcsp::command) with "-reqin REQUEST -respout RESPONSE"
    // added, bounded in time; a request the command does not answer gets
    // a 500. The last request is kept as record does.
    void responder(const std::string& path, const std::vector<std::string>& command);
    std::optional<Request> lastRequest(const std::string& path) const;

    // Connections the server has accepted since it started.
    int connections() const;

private:
    void setRoute(const std::string& path, const std::string& json);
    void stop();
    std::string recordFile(const std::string& path) const;

    TempDir dir_;
    std::map<std::string, std::string> routes_;  // path -> JSON route
    int fileCount_ = 0;
    pid_t pid_ = -1;
    int port_ = 0;
};

#endif
