#include "val/nuvcurlhttpclient.h"

#include <curl/curl.h>

#include <mutex>
#include <string>

#include "nuvexception.h"
#include "nuvutility.h"
#include "nuvvalerrors.h"
#include "val/nuvcurlexchange.h"
#include "val/nuvhttperrors.h"

namespace {

// libcurl's global state is set up once for the process and kept to its
// end: other users of libcurl in the process may rely on it too.
bool curlReady() {
    static std::once_flag once;
    static CURLcode result = CURLE_FAILED_INIT;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return result == CURLE_OK;
}

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// The URL, a "/" unless it ends with one, and the body with every byte but
// the unreserved characters of RFC 3986 percent-encoded: base64 text thus
// has its '+', '/' and '=' escaped.
std::string getForm(std::string target, const NUVBuffer& body) {
    if (target.back() != '/') target += '/';
    for (unsigned char c : body.bytes()) {
        if (unreserved(c))
            target += static_cast<char>(c);
        else
            target += '%' + NUVUtility::binaryToHexString(&c, 1).str();
    }
    return target;
}

void requirePositive(bool positive, const char* what) {
    if (!positive) NUV_THROW(NUVVALException, NUVVAL_ERR_INVALID_ARGUMENT, std::string(what) + " must be positive");
}

}  // namespace

NUVCurlHttpClient::NUVCurlHttpClient() { curlReady(); }

int NUVCurlHttpClient::sendRequest(const NUVBuffer& url, const NUVBuffer& body, NUVBuffer& response) {
    response.clear();
    // Read once: another thread may change it during the call.
    const bool post = !body.empty() && usePost.load() != 0;
    const std::string given = url.toString();
    // Checked before the body is appended, which could make a URL of it.
    if (const int status = NUVCurlExchange::checkUrl(given); status != NUVHTTP_OK) return status;
    if (!curlReady()) return NUVHTTP_ERR_TRANSFER;
    NUVCurlExchange exchange({connectTimeout(), totalTimeout(), maxBodySize()});
    if (post) return exchange.run(given, &body, response);
    return exchange.run(body.empty() ? given : getForm(given, body), nullptr, response);
}

void NUVCurlHttpClient::setConnectTimeout(std::chrono::milliseconds timeout) {
    requirePositive(timeout.count() > 0, "HTTP connect time-out");
    connectTimeout_ = timeout;
}

void NUVCurlHttpClient::setTotalTimeout(std::chrono::milliseconds timeout) {
    requirePositive(timeout.count() > 0, "HTTP total time-out");
    totalTimeout_ = timeout;
}

void NUVCurlHttpClient::setMaxBodySize(size_t bytes) {
    requirePositive(bytes > 0, "HTTP body size limit");
    maxBodySize_ = bytes;
}
