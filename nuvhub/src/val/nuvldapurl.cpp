#include "val/nuvldapurl.h"

#include <ldap.h>

#include <memory>
#include <strings.h>

#include "nuvexception.h"
#include "val/nuvdirerrors.h"

namespace {

constexpr int kLdapPort = 389;
constexpr int kLdapsPort = 636;

struct UrlFree {
    void operator()(LDAPURLDesc* url) const { ldap_free_urldesc(url); }
};

[[noreturn]] void badUrl(const std::string& text, const std::string& why) {
    NUV_THROW(NUVDIRException, NUVDIR_ERR_BAD_URL, "LDAP URL '" + text + "': " + why);
}

std::string textOf(const char* text) { return text ? text : ""; }

}  // namespace

NUVLdapURL::NUVLdapURL(const std::string& text) : text_(text) {
    // The client library reads a C string: a NUL would cut the URL short
    // and let the part after it pass unseen.
    if (text.find('\0') != std::string::npos) badUrl("(with NUL)", "holds a NUL character");
    LDAPURLDesc* parsed = nullptr;
    const int rc = ldap_url_parse(text.c_str(), &parsed);
    std::unique_ptr<LDAPURLDesc, UrlFree> url(parsed);
    if (rc != LDAP_URL_SUCCESS || !url) badUrl(text, "does not parse (" + std::to_string(rc) + ")");
    scheme_ = textOf(url->lud_scheme);
    if (strcasecmp(scheme_.c_str(), "ldap") == 0)
        port_ = kLdapPort;
    else if (strcasecmp(scheme_.c_str(), "ldaps") == 0)
        port_ = kLdapsPort;
    else
        badUrl(text, "scheme other than ldap and ldaps");
    if (url->lud_crit_exts != 0) badUrl(text, "critical extension");
    if (url->lud_port != 0) port_ = url->lud_port;
    host_ = textOf(url->lud_host);
    dn_ = textOf(url->lud_dn);
    for (char** attribute = url->lud_attrs; attribute && *attribute; ++attribute) attributes_.emplace_back(*attribute);
    baseScope_ = url->lud_scope == LDAP_SCOPE_BASE || url->lud_scope == LDAP_SCOPE_DEFAULT;
    filter_ = textOf(url->lud_filter);
    extensions_ = url->lud_exts != nullptr && url->lud_exts[0] != nullptr;
}

std::string NUVLdapURL::server() const {
    const bool ipv6 = host_.find(':') != std::string::npos;
    return scheme_ + "://" + (ipv6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_);
}

bool NUVLdapURL::sameServer(const NUVLdapURL& other) const {
    return strcasecmp(scheme_.c_str(), other.scheme_.c_str()) == 0 &&
           strcasecmp(host_.c_str(), other.host_.c_str()) == 0 && port_ == other.port_;
}

bool NUVLdapURL::serverOnly() const {
    return dn_.empty() && attributes_.empty() && baseScope_ && filter_.empty() && !extensions_;
}
