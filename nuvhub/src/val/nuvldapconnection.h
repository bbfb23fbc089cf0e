// One connection to a directory server, opened (and bound, when given
// credentials) on construction, that reads entries by DN. Every wait is
// bounded: the connect by the network time-out, a bind or a read by the
// operation time-out as a whole, and what one read receives by the size cap.
// Failures are NUVDIRException with a code of nuvdirerrors.h; the texts
// name the server and the entry, never the credentials. No operation lets
// a write to a connection the server has reset end the process by SIGPIPE.
#ifndef NUVLDAPCONNECTION_H
#define NUVLDAPCONNECTION_H

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "val/nuvldapattribute.h"
#include "val/nuvldapurl.h"

typedef struct ldap LDAP;
typedef struct ldapmsg LDAPMessage;

class NUVLdapConnection {
public:
    struct Limits {
        std::chrono::milliseconds network;
        std::chrono::milliseconds operation;
        size_t maxAnswerBytes;
    };
    // An empty bind DN and password connect anonymously.
    NUVLdapConnection(const NUVLdapURL& server, const Limits& limits, const std::string& bindDN,
                      const std::string& password);
    ~NUVLdapConnection();
    NUVLdapConnection(const NUVLdapConnection&) = delete;
    NUVLdapConnection& operator=(const NUVLdapConnection&) = delete;

    // The attributes of the entry named by `dn` (a base-scope search with
    // `filter`), nothing when the server holds no such entry.
    std::vector<NUVLdapAttribute> read(const std::string& dn, const std::vector<std::string>& attributes,
                                const std::string& filter);

    const std::string& server() const { return server_; }

private:
    using Clock = std::chrono::steady_clock;

    void setOptions();
    void connect();
    void bind(const std::string& bindDN, const std::string& password);
    // The next message of operation `msgid`, waiting no later than `deadline`.
    LDAPMessage* next(int msgid, Clock::time_point deadline, const std::string& what);
    // Adds the attributes of one entry to `out`, counting their bytes.
    void takeEntry(LDAPMessage* entry, std::vector<NUVLdapAttribute>& out, size_t& bytes, const std::string& dn);
    // The result code of a final message, which it frees.
    int resultOf(LDAPMessage* message, std::string& diagnostic);
    // The library's last error on this connection.
    int lastError() const;
    [[noreturn]] void fail(int code, const std::string& what, const std::string& detail) const;

    std::string server_;
    Limits limits_;
    struct Unbind {
        void operator()(LDAP* ld) const;
    };
    std::unique_ptr<LDAP, Unbind> ld_;
};

#endif
