#include "val/nuvldapconnection.h"

#include <ldap.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>

#include "nuvexception.h"
#include "val/nuvdirerrors.h"
#include "val/nuvsigpipeguard.h"

namespace {

struct MessageFree {
    void operator()(LDAPMessage* message) const { ldap_msgfree(message); }
};
using Message = std::unique_ptr<LDAPMessage, MessageFree>;

struct BerFree {
    void operator()(BerElement* ber) const { ber_free(ber, 0); }
};

struct MemFree {
    void operator()(char* text) const { ldap_memfree(text); }
};

struct ValuesFree {
    void operator()(berval** values) const { ldap_value_free_len(values); }
};

// Waits of less than a millisecond would turn into polls.
timeval timevalOf(std::chrono::milliseconds wait) {
    const long long ms = std::max<long long>(wait.count(), 1);
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
    return tv;
}

// The code for a failure the client library reports itself.
int codeOf(int ldapError) {
    switch (ldapError) {
    case LDAP_SERVER_DOWN:
    case LDAP_CONNECT_ERROR:
        return NUVDIR_ERR_UNREACHABLE;
    case LDAP_TIMEOUT:
        return NUVDIR_ERR_TIMEOUT;
    default:
        return NUVDIR_ERR_CLIENT;
    }
}

std::string textOf(int ldapError) { return ldap_err2string(ldapError); }

}  // namespace

// Unbinding writes to the connection, which may be one the server reset.
void NUVLdapConnection::Unbind::operator()(LDAP* ld) const {
    const NUVSigpipeGuard guard;
    ldap_unbind_ext(ld, nullptr, nullptr);
}

NUVLdapConnection::NUVLdapConnection(const NUVLdapURL& server, const Limits& limits, const std::string& bindDN,
                                     const std::string& password)
    : server_(server.server()), limits_(limits) {
    const NUVSigpipeGuard guard;
    LDAP* ld = nullptr;
    const int rc = ldap_initialize(&ld, server_.c_str());
    ld_.reset(ld);
    if (rc != LDAP_SUCCESS || !ld_) fail(NUVDIR_ERR_CLIENT, "set-up", textOf(rc));
    setOptions();
    connect();
    if (!bindDN.empty() || !password.empty()) bind(bindDN, password);
}

NUVLdapConnection::~NUVLdapConnection() = default;

void NUVLdapConnection::setOptions() {
    const int version = LDAP_VERSION3;
    const timeval network = timevalOf(limits_.network);
    // Referrals stay unfollowed: they would let the directory send the
    // client, and its credentials, to any server it names.
    const bool ok = ldap_set_option(ld_.get(), LDAP_OPT_PROTOCOL_VERSION, &version) == LDAP_OPT_SUCCESS &&
                    ldap_set_option(ld_.get(), LDAP_OPT_REFERRALS, LDAP_OPT_OFF) == LDAP_OPT_SUCCESS &&
                    ldap_set_option(ld_.get(), LDAP_OPT_NETWORK_TIMEOUT, &network) == LDAP_OPT_SUCCESS;
    if (!ok) fail(NUVDIR_ERR_CLIENT, "set-up", "options refused");
}

void NUVLdapConnection::connect() {
    const int rc = ldap_connect(ld_.get());
    if (rc != LDAP_SUCCESS) fail(codeOf(rc), "connect", textOf(rc));
    // The library reads each message whole before handing it over; the
    // limit keeps it from taking in (or allocating for) a larger one.
    Sockbuf* sb = nullptr;
    ber_len_t max = limits_.maxAnswerBytes;
    if (ldap_get_option(ld_.get(), LDAP_OPT_SOCKBUF, &sb) != LDAP_OPT_SUCCESS || !sb ||
        ber_sockbuf_ctrl(sb, LBER_SB_OPT_SET_MAX_INCOMING, &max) != 1)
        fail(NUVDIR_ERR_CLIENT, "set-up", "message size limit refused");
}

void NUVLdapConnection::bind(const std::string& bindDN, const std::string& password) {
    berval credentials{static_cast<ber_len_t>(password.size()), const_cast<char*>(password.data())};
    int msgid = 0;
    const int rc = ldap_sasl_bind(ld_.get(), bindDN.c_str(), LDAP_SASL_SIMPLE, &credentials, nullptr, nullptr, &msgid);
    if (rc != LDAP_SUCCESS) fail(codeOf(rc), "bind", textOf(rc));
    std::string diagnostic;
    const int result = resultOf(next(msgid, Clock::now() + limits_.operation, "bind"), diagnostic);
    if (result != LDAP_SUCCESS) fail(NUVDIR_ERR_BIND, "bind", textOf(result) + diagnostic);
}

std::vector<NUVLdapAttribute> NUVLdapConnection::read(const std::string& dn,
                                                                  const std::vector<std::string>& attributes,
                                                                  const std::string& filter) {
    const NUVSigpipeGuard guard;
    const std::string what = "read of '" + dn + "'";
    // A C string ends at its first NUL: the server would be asked for less
    // than the caller named.
    if (dn.find('\0') != std::string::npos || filter.find('\0') != std::string::npos)
        fail(NUVDIR_ERR_CLIENT, what, "DN or filter holds a NUL character");
    std::vector<char*> names;
    for (const std::string& attribute : attributes) names.push_back(const_cast<char*>(attribute.c_str()));
    names.push_back(nullptr);
    timeval serverLimit = timevalOf(limits_.operation);
    int msgid = 0;
    const int rc = ldap_search_ext(ld_.get(), dn.c_str(), LDAP_SCOPE_BASE, filter.c_str(), names.data(), 0, nullptr,
                                   nullptr, &serverLimit, 0, &msgid);
    if (rc != LDAP_SUCCESS) fail(codeOf(rc), what, textOf(rc));
    const Clock::time_point deadline = Clock::now() + limits_.operation;
    std::vector<NUVLdapAttribute> entry;
    size_t bytes = 0;
    for (;;) {
        LDAPMessage* message = next(msgid, deadline, what);
        const int type = ldap_msgtype(message);
        if (type == LDAP_RES_SEARCH_RESULT) {
            std::string diagnostic;
            const int result = resultOf(message, diagnostic);
            if (result == LDAP_SUCCESS) return entry;
            if (result == LDAP_NO_SUCH_OBJECT) return {};
            fail(result == LDAP_TIMELIMIT_EXCEEDED ? NUVDIR_ERR_TIMEOUT : NUVDIR_ERR_REFUSED, what,
                 textOf(result) + diagnostic);
        }
        Message owned(message);
        // Search references are not followed, as referrals are not.
        if (type == LDAP_RES_SEARCH_ENTRY) takeEntry(message, entry, bytes, dn);
    }
}

LDAPMessage* NUVLdapConnection::next(int msgid, Clock::time_point deadline, const std::string& what) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    timeval wait = timevalOf(left);
    LDAPMessage* message = nullptr;
    errno = 0;
    const int rc = left.count() > 0 ? ldap_result(ld_.get(), msgid, LDAP_MSG_ONE, &wait, &message) : 0;
    const int readError = errno;
    if (rc > 0 && message) return message;
    ldap_msgfree(message);
    if (rc == 0) {
        ldap_abandon_ext(ld_.get(), msgid, nullptr, nullptr);
        fail(NUVDIR_ERR_TIMEOUT, what, "no answer within " + std::to_string(limits_.operation.count()) + " ms");
    }
    // A message over the size limit makes the library drop the connection
    // as though the server had gone; only errno tells the two apart.
    if (readError == ERANGE)
        fail(NUVDIR_ERR_SIZE_CAP, what, "a message over " + std::to_string(limits_.maxAnswerBytes) + " bytes");
    fail(codeOf(lastError()), what, textOf(lastError()));
}

void NUVLdapConnection::takeEntry(LDAPMessage* entry, std::vector<NUVLdapAttribute>& out, size_t& bytes,
                                  const std::string& dn) {
    BerElement* cursor = nullptr;
    std::unique_ptr<char, MemFree> name(ldap_first_attribute(ld_.get(), entry, &cursor));
    std::unique_ptr<BerElement, BerFree> ber(cursor);
    for (; name; name.reset(ldap_next_attribute(ld_.get(), entry, ber.get()))) {
        NUVLdapAttribute attribute{name.get(), {}};
        std::unique_ptr<berval*, ValuesFree> values(ldap_get_values_len(ld_.get(), entry, name.get()));
        for (berval** value = values.get(); value && *value; ++value) {
            bytes += (*value)->bv_len;
            if (bytes > limits_.maxAnswerBytes)
                fail(NUVDIR_ERR_SIZE_CAP, "read of '" + dn + "'",
                     "values over " + std::to_string(limits_.maxAnswerBytes) + " bytes");
            attribute.values.emplace_back((*value)->bv_val, (*value)->bv_len);
        }
        out.push_back(std::move(attribute));
    }
}

int NUVLdapConnection::resultOf(LDAPMessage* message, std::string& diagnostic) {
    int result = LDAP_OTHER;
    char* text = nullptr;
    // Frees the message, whether or not it parses.
    const int rc = ldap_parse_result(ld_.get(), message, &result, nullptr, &text, nullptr, nullptr, 1);
    std::unique_ptr<char, MemFree> owned(text);
    if (rc != LDAP_SUCCESS) fail(NUVDIR_ERR_CLIENT, "result", textOf(rc));
    if (text && *text) diagnostic = std::string(" (") + text + ")";
    return result;
}

int NUVLdapConnection::lastError() const {
    int error = LDAP_OTHER;
    ldap_get_option(ld_.get(), LDAP_OPT_RESULT_CODE, &error);
    return error;
}

void NUVLdapConnection::fail(int code, const std::string& what, const std::string& detail) const {
    NUV_THROW(NUVDIRException, code, server_ + ": " + what + ": " + detail);
}
