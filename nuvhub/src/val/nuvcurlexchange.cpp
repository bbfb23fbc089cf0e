#include "val/nuvcurlexchange.h"

#include <algorithm>
#include <cctype>

#include "val/nuvcurlhttpclient.h"
#include "val/nuvhttperrors.h"

namespace {

using Clock = std::chrono::steady_clock;

// Neither the first request nor a redirect may leave plain HTTP.
constexpr char kProtocols[] = "http";

// A part of a parsed URL; empty when the URL has none.
std::string urlPart(CURLU* url, CURLUPart part, unsigned int flags) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK) return {};
    std::string value(text);
    curl_free(text);
    return value;
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A URL is printable ASCII without spaces. A NUL would cut it short on its
// way into libcurl and a line break would split the request line, so
// anything else is refused before libcurl sees it.
bool printableAscii(const std::string& url) {
    return std::all_of(url.begin(), url.end(), [](unsigned char c) { return c > 0x20 && c < 0x7F; });
}

// 307 and 308 repeat the request as it was; the other redirects turn a
// POST into a GET, as browsers and libcurl do.
bool keepsMethod(long code) { return code == 307 || code == 308; }

int statusOf(CURLcode result, bool overCap) {
    switch (result) {
    case CURLE_OK: return NUVHTTP_OK;
    case CURLE_OPERATION_TIMEDOUT: return NUVHTTP_ERR_TIMEOUT;
    case CURLE_COULDNT_RESOLVE_HOST: return NUVHTTP_ERR_RESOLVE;
    case CURLE_COULDNT_CONNECT: return NUVHTTP_ERR_CONNECT;
    case CURLE_HTTP_RETURNED_ERROR: return NUVHTTP_ERR_STATUS;
    case CURLE_FILESIZE_EXCEEDED: return NUVHTTP_ERR_BODY_TOO_LARGE;
    case CURLE_WRITE_ERROR: return overCap ? NUVHTTP_ERR_BODY_TOO_LARGE : NUVHTTP_ERR_TRANSFER;
    case CURLE_URL_MALFORMAT: return NUVHTTP_ERR_BAD_URL;
    case CURLE_UNSUPPORTED_PROTOCOL: return NUVHTTP_ERR_UNSUPPORTED_SCHEME;
    default: return NUVHTTP_ERR_TRANSFER;
    }
}

}  // namespace

NUVCurlExchange::NUVCurlExchange(const Limits& limits)
    : limits_(limits),
      deadline_(Clock::now() + limits.totalTimeout),
      easy_(nullptr, curl_easy_cleanup),
      postHeaders_(nullptr, curl_slist_free_all) {}

int NUVCurlExchange::run(std::string url, const NUVBuffer* postBody, NUVBuffer& response) {
    int status = checkUrl(url);
    if (status == NUVHTTP_OK) status = prepare();
    // Every turn either ends the exchange or counts a redirect.
    for (int redirects = 0; status == NUVHTTP_OK; ++redirects) {
        std::string next;
        status = send(url, postBody, next);
        if (status != NUVHTTP_OK || next.empty()) break;
        status = follow(redirects, std::move(next), url, postBody);
    }
    if (status == NUVHTTP_OK) response = NUVBuffer(std::move(body_));
    return status;
}

int NUVCurlExchange::checkUrl(const std::string& url) {
    if (!printableAscii(url)) return NUVHTTP_ERR_BAD_URL;
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    if (!parsed) return NUVHTTP_ERR_TRANSFER;
    // Any scheme is parsed, so that a known one that is not http is told
    // from a URL that does not parse.
    if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return NUVHTTP_ERR_BAD_URL;
    const std::string scheme = lowerCase(urlPart(parsed.get(), CURLUPART_SCHEME, 0));
    if (scheme != kProtocols) return NUVHTTP_ERR_UNSUPPORTED_SCHEME;
    // libcurl would also take "http:/host" and "http:///host" to name a
    // host; only the "http://host" form is sent.
    if (url.compare(scheme.size(), 3, "://") != 0 || url.compare(scheme.size() + 3, 1, "/") == 0)
        return NUVHTTP_ERR_BAD_URL;
    return urlPart(parsed.get(), CURLUPART_HOST, 0).empty() ? NUVHTTP_ERR_BAD_URL : NUVHTTP_OK;
}

size_t NUVCurlExchange::collect(char* data, size_t size, size_t count, void* exchange) {
    NUVCurlExchange& self = *static_cast<NUVCurlExchange*>(exchange);
    const size_t n = size * count;
    // Any return other than n makes libcurl abort the transfer.
    if (n > self.limits_.maxBodySize - self.body_.size()) {
        self.overCap_ = true;
        return 0;
    }
    self.body_.insert(self.body_.end(), data, data + n);
    return n;
}

int NUVCurlExchange::prepare() {
    easy_.reset(curl_easy_init());
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/ocsp-request");
    postHeaders_.reset(headers);
    // An empty Expect header keeps libcurl from waiting for a 100 Continue.
    if (headers) headers = curl_slist_append(headers, "Expect:");
    if (!easy_ || !headers) return NUVHTTP_ERR_TRANSFER;
    CURL* easy = easy_.get();
    const bool set =
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kProtocols) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols) == CURLE_OK &&
        // Redirects are followed here, one checked hop at a time.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
        // An empty proxy turns off the proxy variables of the environment.
        curl_easy_setopt(easy, CURLOPT_PROXY, "") == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "*") == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connectTimeout.count())) ==
            CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBodySize)) ==
            CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &NUVCurlExchange::collect) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
    return set ? NUVHTTP_OK : NUVHTTP_ERR_TRANSFER;
}

int NUVCurlExchange::send(const std::string& url, const NUVBuffer* postBody, std::string& next) {
    body_.clear();
    overCap_ = false;
    int status = setRequest(url, postBody);
    if (status != NUVHTTP_OK) return status;
    // Performed first: the write callback sets overCap_ while it runs.
    const CURLcode result = curl_easy_perform(easy_.get());
    status = statusOf(result, overCap_);
    return status == NUVHTTP_OK ? readAnswer(next) : status;
}

int NUVCurlExchange::setRequest(const std::string& url, const NUVBuffer* postBody) {
    const long left = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count());
    if (left <= 0) return NUVHTTP_ERR_TIMEOUT;
    CURL* easy = easy_.get();
    bool set = curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, left) == CURLE_OK;
    if (postBody)
        set = set && curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postBody->data()) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size())) ==
                  CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_HTTPHEADER, postHeaders_.get()) == CURLE_OK;
    else
        set = set && curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr) == CURLE_OK;
    return set ? NUVHTTP_OK : NUVHTTP_ERR_TRANSFER;
}

int NUVCurlExchange::readAnswer(std::string& next) {
    char* location = nullptr;
    if (curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &code_) != CURLE_OK ||
        curl_easy_getinfo(easy_.get(), CURLINFO_REDIRECT_URL, &location) != CURLE_OK)
        return NUVHTTP_ERR_TRANSFER;
    if (code_ >= 200 && code_ < 300) return NUVHTTP_OK;
    if (code_ < 300 || code_ >= 400 || location == nullptr) return NUVHTTP_ERR_STATUS;
    next = location;
    return NUVHTTP_OK;
}

int NUVCurlExchange::follow(int redirects, std::string next, std::string& url, const NUVBuffer*& postBody) const {
    if (redirects == NUVCurlHttpClient::kMaxRedirects) return NUVHTTP_ERR_TOO_MANY_REDIRECTS;
    // A CRL may move to another http server (a mirror, a content network);
    // any other scheme is refused.
    if (checkUrl(next) != NUVHTTP_OK) return NUVHTTP_ERR_REDIRECT_REFUSED;
    if (!keepsMethod(code_)) postBody = nullptr;
    url = std::move(next);
    return NUVHTTP_OK;
}
