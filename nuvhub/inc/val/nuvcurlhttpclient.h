// The host's HTTP client, on libcurl. It speaks plain http:// only: another
// scheme is refused before any connection, and so is a redirect to another
// scheme; at most five redirects are followed.
// Every exchange is bounded by a connect time-out, a total time-out that
// covers all its redirects, and a cap on the answer body (by default
// kDefaultMaxBodyBytes, the bound of CRL files too). No proxy is used,
// whatever the environment says.
//
// An empty body is a GET of the URL exactly as given (no dot segments
// removed). A body with usePost clear is a GET of the URL, a "/" and the body
// percent-encoded, the GET form of an OCSP request (RFC 6960 appendix A); the
// "/" is left out when the URL already ends with one. With usePost set the
// body goes by POST as application/ocsp-request.
//
// One client may serve many threads at once: each request has an easy
// handle of its own, and the limits are atomic.
#ifndef NUVCURLHTTPCLIENT_H
#define NUVCURLHTTPCLIENT_H

#include <atomic>
#include <chrono>
#include <cstddef>

#include "val/nuvhttpclient.h"

class NUVCurlHttpClient : public NUVHttpClient {
public:
    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{5000};
    static constexpr std::chrono::milliseconds kDefaultTotalTimeout{20000};
    static constexpr int kMaxRedirects = 5;

    NUVCurlHttpClient();

    // Returns 0 with the answer's body, or a code of nuvhttperrors.h with
    // `response` empty.
    int sendRequest(const NUVBuffer& url, const NUVBuffer& body, NUVBuffer& response) override;

    // Each limit must be positive (NUVVALException 571002 otherwise).
    void setConnectTimeout(std::chrono::milliseconds timeout);
    void setTotalTimeout(std::chrono::milliseconds timeout);
    void setMaxBodySize(size_t bytes);
    std::chrono::milliseconds connectTimeout() const { return connectTimeout_.load(); }
    std::chrono::milliseconds totalTimeout() const { return totalTimeout_.load(); }
    size_t maxBodySize() const { return maxBodySize_.load(); }

private:
    std::atomic<std::chrono::milliseconds> connectTimeout_{kDefaultConnectTimeout};
    std::atomic<std::chrono::milliseconds> totalTimeout_{kDefaultTotalTimeout};
    std::atomic<size_t> maxBodySize_{kDefaultMaxBodyBytes};
};

#endif
