// A data source that asks an LDAP directory, entry by entry, in the X.500
// way: the certificates and revocation lists of a CA are attributes of the
// entry named by its DN.
//
//   getCertificatesBySubject   cACertificate, userCertificate and the
//                              forward halves of crossCertificatePair
//   getCRLsBySubject           certificateRevocationList
//   getARLsBySubject           authorityRevocationList and
//                              certificateRevocationList (a complete CRL
//                              covers CA certificates too)
//   getCRLsByURL               what an ldap:// URL names, of this source's
//                              own server unless built to ask others
//
// Every read is a base-scope search of the entry whose DN is the Name's
// RFC 4514 text, its values escaped, with the filter (objectClass=*): a Name
// can only name an entry, never widen or steer the search. An empty Name
// answers with nothing, as a directory is not enumerated.
//
// Answers are new owning containers of decoded objects; a value that does
// not decode is left out, with a warning in the default trace (level 1). A
// missing entry is an empty answer. A server that is down, that does not
// connect or answer within its time-out, that refuses the search or the
// bind, or an answer over the size cap, raises NUVDIRException with its code
// from val/nuvdirerrors.h. The bind credentials appear in no trace or message.
//
// One connection is kept from query to query and opened afresh when it
// failed; queries of one source are served one at a time.
#ifndef NUVLDAPDATASOURCE_H
#define NUVLDAPDATASOURCE_H

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "val/nuvdatasource.h"

class NUVLdapURL;
class NUVLdapConnection;
struct NUVLdapAttribute;

class NUVLdapDataSource : public NUVDataSource {
public:
    struct Settings {
        // Simple bind; both empty: anonymous.
        std::string bindDN;
        std::string password;
        // Each at least one millisecond. The operation time-out bounds a bind
        // or a read as a whole, however the server dribbles its answer.
        std::chrono::milliseconds connectTimeout{5000};
        std::chrono::milliseconds operationTimeout{5000};
        // Bounds every message received and the values of one answer together.
        size_t maxAnswerBytes = size_t{32} << 20;
        // Lets getCRLsByURL ask a server other than the source's own, then
        // anonymously: the credentials are for the source's own server only.
        bool allowOtherServers = false;
    };

    // url: ldap://host[:port] or ldaps://host[:port], nothing more. Throws
    // NUVDIRException for another URL or a setting out of range. Nothing is
    // connected before the first query.
    explicit NUVLdapDataSource(const std::string& url);
    NUVLdapDataSource(const std::string& url, const Settings& settings);
    ~NUVLdapDataSource() override;
    NUVLdapDataSource(const NUVLdapDataSource&) = delete;
    NUVLdapDataSource& operator=(const NUVLdapDataSource&) = delete;

    // A source of the same server and settings with a connection of its own.
    NUVDataSource* duplicate() const override;

    NUVASNCertificateContainer* getCertificatesBySubject(const NUVASNx500Name& subject) override;
    // Always empty: the directory is read by DN, and certificates are not
    // filed under their issuer there.
    NUVASNCertificateContainer* getCertificatesByIssuerAndSerial(const NUVASNx500Name& issuer,
                                                                 const NUVString& serialHex) override;
    NUVASNCRLContainer* getARLsBySubject(const NUVASNx500Name& issuer) override;
    NUVASNCRLContainer* getCRLsBySubject(const NUVASNx500Name& issuer) override;
    // An RFC 4516 URL naming an entry, a base-scope read (the default) and
    // only revocation-list attributes (none: both). Other URLs, and URLs of
    // a server the source may not ask, raise NUVDIRException.
    NUVASNCRLContainer* getCRLsByURL(const NUVString& url) override;

    const std::string& url() const { return url_; }

private:
    // A read of this source's own server, through the kept connection.
    std::vector<NUVLdapAttribute> readOwn(const std::string& dn, const std::vector<std::string>& attributes,
                                   const std::string& filter);
    // One read through the kept connection, opened first when there is
    // none; a failure closes it.
    std::vector<NUVLdapAttribute> attempt(const std::string& dn, const std::vector<std::string>& attributes,
                                   const std::string& filter);
    // A read of another server, through a connection of its own.
    std::vector<NUVLdapAttribute> readOther(const NUVLdapURL& url, const std::vector<std::string>& attributes,
                                     const std::string& filter) const;

    std::string url_;
    Settings settings_;
    std::unique_ptr<NUVLdapURL> server_;
    std::mutex lock_;
    std::unique_ptr<NUVLdapConnection> connection_;
};

#endif
