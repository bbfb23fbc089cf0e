#include "support/fakehttpclient.h"

int FakeHttpClient::sendRequest(const NUVBuffer& url, const NUVBuffer& body, NUVBuffer& response) {
    requests.push_back({url.toString(), body.bytes(), usePost});
    const auto found = answers_.find(url.toString());
    if (found == answers_.end()) return kNotFound;
    response = NUVBuffer(found->second.body);
    return found->second.result;
}
