// Transport for OCSP requests and CRL downloads.
#ifndef NUVHTTPCLIENT_H
#define NUVHTTPCLIENT_H

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "nuvbuffer.h"

class NUVHttpClient {
public:
    // The largest answer body a client accepts unless told otherwise; CRL
    // files are read under the same bound.
    static constexpr size_t kDefaultMaxBodyBytes = 32u * 1024u * 1024u;

    virtual ~NUVHttpClient() = default;
    // Sends `body` to `url` (by POST when usePost is set, else appended to the
    // URL for a GET) and fills `response` with the body of the answer.
    // Returns 0 on success, or an error code.
    virtual int sendRequest(const NUVBuffer& url, const NUVBuffer& body, NUVBuffer& response) = 0;

    // Atomic because the OCSP exchange sets it around one call without a
    // lock: validations sharing a client may at worst send a POST where a
    // GET was due, never read a torn value.
    std::atomic<uint8_t> usePost{0};
};

#endif
