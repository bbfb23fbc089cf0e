// Codes of the NUVDIRException family raised by the host's directory (LDAP)
// data source. Each names one way a query can fail, so that a caller or a
// trace tells a dead server from a refused one or a reply too large.
#ifndef NUVDIRERRORS_H
#define NUVDIRERRORS_H

enum NUVDIRError : int {
    NUVDIR_ERR_BAD_URL = 0x4EB0001,         // a server or LDAP URL that does not parse or cannot be used
    NUVDIR_ERR_SERVER_NOT_ALLOWED = 0x4EB0002,  // an LDAP URL naming a server this source may not ask
    NUVDIR_ERR_UNREACHABLE = 0x4EB0003,     // no connection to the server, or the connection was lost
    NUVDIR_ERR_TIMEOUT = 0x4EB0004,         // the server did not connect or answer in time
    NUVDIR_ERR_BIND = 0x4EB0005,            // the server refused the bind credentials
    NUVDIR_ERR_SIZE_CAP = 0x4EB0006,        // an answer larger than the source's size cap
    NUVDIR_ERR_REFUSED = 0x4EB0007,         // the server refused the search (bad DN, access, referral...)
    NUVDIR_ERR_CLIENT = 0x4EB0008,          // the LDAP client library failed
    NUVDIR_ERR_BAD_SETTING = 0x4EB0009,     // a time-out or size cap of zero
};

#endif
