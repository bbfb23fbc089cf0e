// An LDAP URL (RFC 4516) taken apart by the LDAP client library: the server
// (scheme, host, port) and what it asks of it (the entry's DN, percent-escapes
// undone, the attributes, the scope and the filter).
#ifndef NUVLDAPURL_H
#define NUVLDAPURL_H

#include <string>
#include <vector>

class NUVLdapURL {
public:
    // Throws NUVDIRException (bad URL) for text that does not parse, that
    // names a scheme other than ldap and ldaps, or that carries a critical
    // extension (RFC 4516: a client must not use such a URL unless it knows
    // the extension, and this one knows none).
    explicit NUVLdapURL(const std::string& text);

    // scheme://host:port, for the client library; IPv6 hosts in brackets.
    std::string server() const;
    // Same scheme, host (ignoring case) and port, the default port filled in.
    bool sameServer(const NUVLdapURL& other) const;
    // True when the URL names only a server: no DN, attributes, scope,
    // filter or extension.
    bool serverOnly() const;

    const std::string& text() const { return text_; }
    const std::string& host() const { return host_; }
    const std::string& dn() const { return dn_; }
    const std::vector<std::string>& attributes() const { return attributes_; }
    // True when the URL asks for a base-scope read (its own or by default).
    bool baseScope() const { return baseScope_; }
    // Empty when the URL gives none.
    const std::string& filter() const { return filter_; }

private:
    std::string text_;
    std::string scheme_;
    std::string host_;
    int port_ = 0;
    std::string dn_;
    std::vector<std::string> attributes_;
    bool baseScope_ = true;
    std::string filter_;
    bool extensions_ = false;
};

#endif
