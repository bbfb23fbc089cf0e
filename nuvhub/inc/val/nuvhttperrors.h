// Result codes of the host's HTTP client (0 is success). Each failure has
// its own code so that a trace line tells a dead server from a slow one, a
// refused redirect or an answer that is too long.
#ifndef NUVHTTPERRORS_H
#define NUVHTTPERRORS_H

enum NUVHTTPError : int {
    NUVHTTP_OK = 0,
    NUVHTTP_ERR_BAD_URL = 0x4EA0001,             // a URL that does not parse, or holds bytes no URL may hold
    NUVHTTP_ERR_UNSUPPORTED_SCHEME = 0x4EA0002,  // a URL of a scheme other than http
    NUVHTTP_ERR_RESOLVE = 0x4EA0003,             // the server's name does not resolve
    NUVHTTP_ERR_CONNECT = 0x4EA0004,             // the connection is refused or fails
    NUVHTTP_ERR_TIMEOUT = 0x4EA0005,             // the connect or total time-out ran out
    NUVHTTP_ERR_STATUS = 0x4EA0006,              // an answer whose status is not 2xx
    NUVHTTP_ERR_TOO_MANY_REDIRECTS = 0x4EA0007,  // more redirects than the client follows
    NUVHTTP_ERR_REDIRECT_REFUSED = 0x4EA0008,    // a redirect to a scheme other than http
    NUVHTTP_ERR_BODY_TOO_LARGE = 0x4EA0009,      // an answer body over the size limit
    NUVHTTP_ERR_TRANSFER = 0x4EA000A,            // any other failure of the exchange
};

#endif
