#include "val/nuvldapdatasource.h"

#include <strings.h>

#include <openssl/crypto.h>

#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvtrace.h"
#include "val/nuvdirerrors.h"
#include "val/nuvldapattribute.h"
#include "val/nuvldapconnection.h"
#include "val/nuvldapurl.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasncertificatelistex.h"
#include "x509/nuvasncertificatepair.h"
#include "x509/nuvasncrlcontainer.h"
#include "x509/nuvasnx500name.h"
#include "x509/nuvasnx509certificate.h"

namespace {

using Entry = std::vector<NUVLdapAttribute>;

constexpr uint32_t kWarningLevel = 1;
// Matches every entry: the DN alone chooses what is read.
const std::string kAnyEntry = "(objectClass=*)";

const std::vector<std::string> kCertificateAttributes = {"cACertificate;binary", "userCertificate;binary",
                                                         "crossCertificatePair;binary"};
const std::vector<std::string> kCrlAttributes = {"certificateRevocationList;binary"};
const std::vector<std::string> kArlAttributes = {"authorityRevocationList;binary",
                                                 "certificateRevocationList;binary"};

// What the values of an attribute hold, by the attribute's type.
enum class Holds { Nothing, Certificate, CertificatePair, RevocationList };

Holds holdsOf(const std::string& description) {
    struct Type {
        const char* name;
        Holds holds;
    };
    static constexpr Type kTypes[] = {
        {"cACertificate", Holds::Certificate},
        {"userCertificate", Holds::Certificate},
        {"crossCertificatePair", Holds::CertificatePair},
        {"certificateRevocationList", Holds::RevocationList},
        {"authorityRevocationList", Holds::RevocationList},
    };
    // Options such as ";binary" follow the type.
    const std::string type = description.substr(0, description.find(';'));
    for (const Type& known : kTypes)
        if (strcasecmp(type.c_str(), known.name) == 0) return known.holds;
    return Holds::Nothing;
}

// Where a value came from, for warnings.
struct Origin {
    const std::string& server;
    const std::string& dn;
    const std::string& attribute;
};

void warnUndecodable(const Origin& origin, const char* what, const NUVException& e) {
    NUVTrace* trace = NUVTrace::current();
    if (!trace || trace->enabled.load(std::memory_order_relaxed) == 0 ||
        (trace->levelMask.load(std::memory_order_relaxed) & kWarningLevel) == 0)
        return;
    try {
        const std::string text = "Directory " + origin.server + ", entry '" + origin.dn + "': a value of " +
                                 origin.attribute + " is no " + what + " (" + e.getMessage().str() +
                                 "); left out";
        trace->write(__FILE__, __LINE__, kWarningLevel, text.c_str(), text.size());
    } catch (...) {
    }
}

// Appends the object decoded from `der`, or warns and leaves it out.
template <class Object, class Container>
void addDecoded(Container& out, const NUVASNCBuffer& der, const Origin& origin, const char* what) {
    auto object = std::make_unique<Object>(0);
    try {
        NUVASNUtility::setDEREncoding(der, *object);
    } catch (const NUVException& e) {
        warnUndecodable(origin, what, e);
        return;
    }
    out.push_back(object.release());
}

// The forward certificate of a pair (issued to this CA), when it has one.
void addForward(NUVASNCertificateContainer& out, const NUVBuffer& der, const Origin& origin) {
    NUVASNCertificatePair pair(0);
    try {
        NUVASNUtility::setDEREncoding(der, pair);
    } catch (const NUVException& e) {
        warnUndecodable(origin, "certificate pair", e);
        return;
    }
    if (pair.forward.is_present())
        addDecoded<NUVASNx509Certificate>(out, pair.forward.inner.get_value(), origin, "certificate");
}

NUVASNCertificateContainer* certificatesOf(const Entry& entry, const std::string& server, const std::string& dn) {
    auto out = std::make_unique<NUVASNCertificateContainer>(NUV_OWNING);
    for (const NUVLdapAttribute& attribute : entry) {
        const Origin origin{server, dn, attribute.description};
        const Holds holds = holdsOf(attribute.description);
        for (const NUVBuffer& value : attribute.values) {
            if (holds == Holds::Certificate)
                addDecoded<NUVASNx509Certificate>(*out, value.get(), origin, "certificate");
            else if (holds == Holds::CertificatePair)
                addForward(*out, value, origin);
        }
    }
    return out.release();
}

NUVASNCRLContainer* crlsOf(const Entry& entry, const std::string& server, const std::string& dn) {
    auto out = std::make_unique<NUVASNCRLContainer>(NUV_OWNING);
    for (const NUVLdapAttribute& attribute : entry) {
        if (holdsOf(attribute.description) != Holds::RevocationList) continue;
        const Origin origin{server, dn, attribute.description};
        for (const NUVBuffer& value : attribute.values)
            addDecoded<NUVASNCertificateListEx>(*out, value.get(), origin, "CRL");
    }
    return out.release();
}

// The DN of the entry a Name names: its RFC 4514 text, with every character
// that could end a value or an RDN escaped. Empty for an empty Name.
std::string dnOf(const NUVASNx500Name& name) { return NUVASNUtility::getRFC2253String(name).str(); }

[[noreturn]] void badUrl(const std::string& url, const std::string& why) {
    NUV_THROW(NUVDIRException, NUVDIR_ERR_BAD_URL, "LDAP URL '" + url + "': " + why);
}

// The attributes a CRL URL asks for: revocation lists only, so that a
// certificate's distribution point cannot read other data of the directory.
std::vector<std::string> crlAttributesOf(const NUVLdapURL& url) {
    if (url.attributes().empty()) return kArlAttributes;
    for (const std::string& attribute : url.attributes())
        if (holdsOf(attribute) != Holds::RevocationList)
            badUrl(url.text(), "attribute '" + attribute + "' is no revocation list");
    return url.attributes();
}

void checkSettings(const NUVLdapDataSource::Settings& settings) {
    if (settings.connectTimeout.count() < 1 || settings.operationTimeout.count() < 1 || settings.maxAnswerBytes < 1)
        NUV_THROW(NUVDIRException, NUVDIR_ERR_BAD_SETTING, "LDAP source: time-outs and size cap must be positive");
}

NUVLdapConnection::Limits limitsOf(const NUVLdapDataSource::Settings& settings) {
    return {settings.connectTimeout, settings.operationTimeout, settings.maxAnswerBytes};
}

}  // namespace

NUVLdapDataSource::NUVLdapDataSource(const std::string& url) : NUVLdapDataSource(url, Settings()) {}

NUVLdapDataSource::NUVLdapDataSource(const std::string& url, const Settings& settings)
    : url_(url), settings_(settings), server_(std::make_unique<NUVLdapURL>(url)) {
    if (server_->host().empty() || !server_->serverOnly())
        badUrl(url, "a source is built from the URL of a server (ldap://host[:port]), without DN or query");
    checkSettings(settings_);
}

NUVLdapDataSource::~NUVLdapDataSource() {
    // The password should not outlive the source in freed memory.
    OPENSSL_cleanse(settings_.password.data(), settings_.password.size());
}

NUVDataSource* NUVLdapDataSource::duplicate() const { return new NUVLdapDataSource(url_, settings_); }

NUVASNCertificateContainer* NUVLdapDataSource::getCertificatesBySubject(const NUVASNx500Name& subject) {
    const std::string dn = dnOf(subject);
    return certificatesOf(dn.empty() ? Entry() : readOwn(dn, kCertificateAttributes, kAnyEntry), url_, dn);
}

NUVASNCertificateContainer* NUVLdapDataSource::getCertificatesByIssuerAndSerial(const NUVASNx500Name&,
                                                                               const NUVString&) {
    return new NUVASNCertificateContainer(NUV_OWNING);
}

NUVASNCRLContainer* NUVLdapDataSource::getARLsBySubject(const NUVASNx500Name& issuer) {
    const std::string dn = dnOf(issuer);
    return crlsOf(dn.empty() ? Entry() : readOwn(dn, kArlAttributes, kAnyEntry), url_, dn);
}

NUVASNCRLContainer* NUVLdapDataSource::getCRLsBySubject(const NUVASNx500Name& issuer) {
    const std::string dn = dnOf(issuer);
    return crlsOf(dn.empty() ? Entry() : readOwn(dn, kCrlAttributes, kAnyEntry), url_, dn);
}

NUVASNCRLContainer* NUVLdapDataSource::getCRLsByURL(const NUVString& url) {
    const NUVLdapURL parsed(url.str());
    if (parsed.dn().empty()) badUrl(url.str(), "names no entry");
    if (!parsed.baseScope()) badUrl(url.str(), "asks for more than the one entry it names");
    const std::vector<std::string> attributes = crlAttributesOf(parsed);
    const std::string& filter = parsed.filter().empty() ? kAnyEntry : parsed.filter();
    // No host: the server the URL is read from, this one.
    if (parsed.host().empty() || parsed.sameServer(*server_))
        return crlsOf(readOwn(parsed.dn(), attributes, filter), url_, parsed.dn());
    if (!settings_.allowOtherServers)
        NUV_THROW(NUVDIRException, NUVDIR_ERR_SERVER_NOT_ALLOWED,
                  "LDAP URL '" + url.str() + "' names a server other than " + server_->server());
    return crlsOf(readOther(parsed, attributes, filter), parsed.server(), parsed.dn());
}

std::vector<NUVLdapAttribute> NUVLdapDataSource::readOwn(const std::string& dn,
                                                         const std::vector<std::string>& attributes,
                                                         const std::string& filter) {
    const std::lock_guard<std::mutex> hold(lock_);
    const bool kept = connection_ != nullptr;
    try {
        return attempt(dn, attributes, filter);
    } catch (const NUVDIRException& e) {
        // A kept connection may have been closed by the server since its
        // last use (an idle time-out, a restart): one fresh try tells that
        // from a server that is down.
        if (!kept || e.getError() != NUVDIR_ERR_UNREACHABLE) throw;
    }
    return attempt(dn, attributes, filter);
}

std::vector<NUVLdapAttribute> NUVLdapDataSource::attempt(const std::string& dn,
                                                         const std::vector<std::string>& attributes,
                                                         const std::string& filter) {
    try {
        if (!connection_)
            connection_ = std::make_unique<NUVLdapConnection>(*server_, limitsOf(settings_), settings_.bindDN,
                                                              settings_.password);
        return connection_->read(dn, attributes, filter);
    } catch (const NUVException&) {
        connection_.reset();
        throw;
    }
}

std::vector<NUVLdapAttribute> NUVLdapDataSource::readOther(const NUVLdapURL& url,
                                                           const std::vector<std::string>& attributes,
                                                           const std::string& filter) const {
    NUVLdapConnection other(url, limitsOf(settings_), std::string(), std::string());
    return other.read(url.dn(), attributes, filter);
}
