// One exchange of NUVCurlHttpClient: a request and the redirects it is sent
// on, over an easy handle of its own and within one deadline, so that
// exchanges on other threads share nothing with it.
#ifndef NUVCURLEXCHANGE_H
#define NUVCURLEXCHANGE_H

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "nuvbuffer.h"

class NUVCurlExchange {
public:
    struct Limits {
        std::chrono::milliseconds connectTimeout;
        std::chrono::milliseconds totalTimeout;
        size_t maxBodySize;
    };

    // The deadline runs from here.
    explicit NUVCurlExchange(const Limits& limits);

    // 0 for a URL that the exchange sends to, else why not: a URL of
    // another scheme or one that does not parse.
    static int checkUrl(const std::string& url);

    // A GET of `url`, or a POST of `*postBody` when it is given. Returns 0
    // with the answer's body in `response`, or a code of nuvhttperrors.h.
    int run(std::string url, const NUVBuffer* postBody, NUVBuffer& response);

private:
    static size_t collect(char* data, size_t size, size_t count, void* exchange);
    int prepare();
    // Sends one request; `next` receives the target when the answer is a redirect.
    int send(const std::string& url, const NUVBuffer* postBody, std::string& next);
    int setRequest(const std::string& url, const NUVBuffer* postBody);
    int readAnswer(std::string& next);
    // Checks the redirect to `next` and makes it the request to send.
    int follow(int redirects, std::string next, std::string& url, const NUVBuffer*& postBody) const;

    Limits limits_;
    std::chrono::steady_clock::time_point deadline_;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy_;
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> postHeaders_;
    std::vector<unsigned char> body_;
    bool overCap_ = false;
    long code_ = 0;  // the HTTP status of the last answer
};

#endif
