// An HTTP client that answers from a table instead of a network, and keeps
// every request it was sent, for tests of what the library downloads.
#ifndef FAKEHTTPCLIENT_H
#define FAKEHTTPCLIENT_H

#include <map>
#include <string>
#include <vector>

#include "support/testder.h"
#include "val/nuvhttpclient.h"

class FakeHttpClient : public NUVHttpClient {
public:
    // The result code a URL not in the table answers.
    static constexpr int kNotFound = 404;

    struct Request {
        std::string url;
        TestDer::Bytes body;
        uint8_t usePost;
    };

    // `url` answers with `body` and result 0.
    void serve(const std::string& url, const TestDer::Bytes& body) { answers_[url] = {0, body}; }
    void serve(const std::string& url, const std::string& text) {
        serve(url, TestDer::Bytes(text.begin(), text.end()));
    }
    // `url` answers with a non-zero result and no body.
    void fail(const std::string& url, int result) { answers_[url] = {result, {}}; }

    int sendRequest(const NUVBuffer& url, const NUVBuffer& body, NUVBuffer& response) override;

    std::vector<Request> requests;

private:
    struct Answer {
        int result;
        TestDer::Bytes body;
    };
    std::map<std::string, Answer> answers_;
};

#endif
