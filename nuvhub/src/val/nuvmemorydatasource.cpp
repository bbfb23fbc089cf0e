#include "val/nuvmemorydatasource.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string_view>

#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvutility.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasncertificatelistex.h"
#include "x509/nuvasncrlcontainer.h"
#include "x509/nuvasnoid.h"
#include "x509/nuvasnx509certificate.h"
#include "x509/nuvasnxissuingdistributionpoint.h"

namespace {

// A piece of a key with its length in front, so that concatenated pieces
// never run into one another.
void appendPrefixed(std::string& key, std::string_view piece) {
    const uint32_t n = static_cast<uint32_t>(piece.size());
    for (int shift = 24; shift >= 0; shift -= 8) key += static_cast<char>((n >> shift) & 0xFF);
    key += piece;
}

std::string_view textOf(const unsigned char* bytes, size_t n) { return {reinterpret_cast<const char*>(bytes), n}; }

// An attribute's type (its DER contents: one encoding per identifier) and
// its match key.
std::string attributeKey(const NUVASNAttributeTypeAndValue& attribute) {
    std::string key;
    appendPrefixed(key, textOf(attribute.type.content().data(), attribute.type.content().size()));
    const NUVBuffer match = attribute.match_key();
    appendPrefixed(key, textOf(match.data(), match.size()));
    return key;
}

// An RDN is the set of its attributes, whatever their order; most hold one.
std::string rdnKey(const NUVASNRDN& rdn) {
    std::string key;
    if (rdn.size() == 1) {
        appendPrefixed(key, attributeKey(*rdn.at(0)));
        return key;
    }
    std::vector<std::string> attributes;
    attributes.reserve(rdn.size());
    for (unsigned int j = 0; j < rdn.size(); ++j) attributes.push_back(attributeKey(*rdn.at(j)));
    std::sort(attributes.begin(), attributes.end());
    for (const std::string& attribute : attributes) appendPrefixed(key, attribute);
    return key;
}

// Two names have the same key exactly when NUVASNx500Name::compare finds
// them equal: RDNs in order, each RDN the sorted set of its attributes, each
// attribute its type and the match key that attribute equality compares.
// Looking a name up is then one hash look-up instead of a walk over every
// stored name.
std::string nameKey(const NUVASNx500Name& name) {
    std::string key;
    for (unsigned int i = 0; i < name.size(); ++i) appendPrefixed(key, rdnKey(*name.at(i)));
    return key;
}

// The keys this thread last computed for names that the store asked had
// not filed, by the names' encodings. A path search asks every store for
// the same issuers at each validation, and a key depends on the name
// alone, so the answers hold for every store and whatever is added to it.
class ComputedKeys {
public:
    std::string keyOf(const NUVASNx500Name& name, std::string_view encoding) {
        for (const Entry& entry : entries_)
            if (!entry.encoding.empty() && entry.encoding == encoding) return entry.key;
        Entry& entry = entries_[next_];
        next_ = (next_ + 1) % entries_.size();
        entry.key = nameKey(name);
        entry.encoding = encoding;
        return entry.key;
    }

private:
    struct Entry {
        std::string encoding;
        std::string key;
    };
    std::array<Entry, 4> entries_;
    size_t next_ = 0;
};

// Serial numbers as upper-case hexadecimal without separators, the form
// NUVUtility::binaryToHexString gives.
std::string serialKey(const std::string& issuerKey, const std::string& serialHex) {
    std::string key;
    appendPrefixed(key, issuerKey);
    for (unsigned char c : serialHex)
        if (c != ':' && !std::isspace(c)) key += static_cast<char>(std::toupper(c));
    return key;
}

std::string serialHexOf(const NUVASNx509Certificate& certificate) {
    const unsigned char* bytes = nullptr;
    unsigned int length = 0;
    const int rc = certificate.serial().get_value(bytes, length);
    if (rc != 0) NUV_THROW(NUVASNException, rc, "Certificate without a serial number");
    return NUVUtility::binaryToHexString(bytes, length).str();
}

template <std::size_t N>
const NUVASNx509Extension* findExtension(const NUVASNx509Extensions* extensions, const unsigned long (&oid)[N]) {
    if (extensions == nullptr) return nullptr;
    for (unsigned int i = 0; i < extensions->size(); ++i)
        if (nuvasn_oid_is(extensions->at(i)->extnID, oid)) return extensions->at(i);
    return nullptr;
}

// Which certificates a CRL covers, as its IssuingDistributionPoint says,
// and the names and URIs of that distribution point's full name.
struct CrlScope {
    bool coversAuthorities = true;
    bool coversUsers = true;
    std::vector<const NUVASNx500Name*> names;
    std::vector<NUVString> uris;
};

bool flagSet(const NUVASNBoolean& flag) {
    bool value = false;
    return flag.get_value(value) == 0 && value;
}

// A distribution point that does not decode leaves the CRL filed as a
// complete CRL of its issuer: validation then finds it and rejects it with
// a reason, where leaving it out would only look like a missing CRL.
CrlScope scopeOf(const NUVASNCertificateList& crl, NUVASNXIssuingDistributionPoint& idp) {
    CrlScope scope;
    const NUVASNx509Extension* extension =
        findExtension(crl.extensions(), NUVASNOID::VALUE_IssuingDistributionPoint);
    if (extension == nullptr || extension->decode_value_into(idp) != 0) return scope;
    const bool attributesOnly = flagSet(idp.onlyContainsAttributeCerts);
    scope.coversAuthorities = !attributesOnly && !flagSet(idp.onlyContainsUserCerts);
    scope.coversUsers = !attributesOnly && !flagSet(idp.onlyContainsCACerts);
    const NUVASNDistributionPointName& point = idp.distributionPoint.inner;
    if (!idp.distributionPoint.is_present() || point.selected() != NUVASNDistributionPointName::FULL_NAME)
        return scope;
    for (unsigned int i = 0; i < point.fullName.size(); ++i) {
        const NUVASNGeneralName& name = *point.fullName.at(i);
        NUVBuffer uri;
        if (name.selected() == NUVASNGeneralName::DIRECTORY_NAME)
            scope.names.push_back(&name.directoryName.inner);
        else if (name.selected() == NUVASNGeneralName::URI && name.uniformResourceIdentifier.get_value_IA5(uri) == 0)
            scope.uris.emplace_back(uri.toString());
    }
    return scope;
}

// The key identifier of the certificate's first SubjectKeyIdentifier
// extension, read as the issuer search reads it: the extension value's
// contents decoded as one OCTET STRING. False when there is none or it
// cannot be read; the search then judges the certificate itself.
bool readKeyIdentifier(const NUVASNx509Certificate& certificate, NUVBuffer& keyIdentifier) {
    const NUVASNx509Extension* extension =
        findExtension(certificate.extensions(), NUVASNOID::VALUE_SubjectKeyIdentifier);
    const unsigned char* bytes = nullptr;
    unsigned int length = 0;
    if (extension == nullptr || extension->extnValue.get_value(bytes, length) != 0) return false;
    NUVASNOctetString value(0);
    NUVASNCBuffer cursor(bytes, length);
    if (value.read(cursor) != 0 || value.get_value(bytes, length) != 0) return false;
    keyIdentifier = NUVBuffer(bytes, length);
    return true;
}

// Fresh objects decoded from stored DER, in a container the caller owns.
template <class Container, class Object>
Container* decodeAll(const std::vector<std::shared_ptr<const NUVBuffer>>& ders) {
    auto out = std::make_unique<Container>(NUV_OWNING);
    for (const auto& der : ders) {
        auto object = std::make_unique<Object>(0);
        NUVASNUtility::setDEREncoding(*der, *object);
        out->push_back(object.release());
    }
    return out.release();
}

}  // namespace

NUVMemoryDataSource::NUVMemoryDataSource(const NUVMemoryDataSource& other) : NUVDataSource(other) {
    const std::shared_lock<std::shared_mutex> reading(other.lock_);
    filed_ = other.filed_;
}

NUVMemoryDataSource& NUVMemoryDataSource::operator=(const NUVMemoryDataSource& other) {
    if (&other == this) return *this;
    Filed copy;
    {
        const std::shared_lock<std::shared_mutex> reading(other.lock_);
        copy = other.filed_;
    }
    const std::unique_lock<std::shared_mutex> writing(lock_);
    filed_ = std::move(copy);
    return *this;
}

NUVDataSource* NUVMemoryDataSource::duplicate() const { return new NUVMemoryDataSource(*this); }

bool NUVMemoryDataSource::addCertificate(const NUVASNx509Certificate& certificate) {
    return addCertificate(NUVASNUtility::getDEREncoding(certificate).get());
}

bool NUVMemoryDataSource::addCertificate(const NUVASNCBuffer& der) {
    NUVASNx509Certificate certificate(0);
    NUVASNUtility::setDEREncoding(der, certificate);
    const Der stored = std::make_shared<const NUVBuffer>(der);
    const std::string serialHex = serialHexOf(certificate);
    NUVBuffer keyIdentifier;
    const bool identified = readKeyIdentifier(certificate, keyIdentifier);
    const std::unique_lock<std::shared_mutex> writing(lock_);
    if (!file(filed_.certsBySubject, fileKey(certificate.subject()), stored)) return false;
    file(filed_.certsByIssuerSerial, serialKey(fileKey(certificate.issuer()), serialHex), stored);
    filed_.certificates.push_back(stored);
    if (identified) filed_.keyIdentifiers.emplace(stored.get(), std::move(keyIdentifier));
    ++filed_.certificateCount;
    return true;
}

bool NUVMemoryDataSource::addCRL(const NUVASNCertificateList& crl, const std::vector<NUVString>& urls) {
    return addCRL(NUVASNUtility::getDEREncoding(crl).get(), urls);
}

bool NUVMemoryDataSource::addCRL(const NUVASNCBuffer& der, const std::vector<NUVString>& urls) {
    NUVASNCertificateList crl(0);
    NUVASNUtility::setDEREncoding(der, crl);
    NUVASNXIssuingDistributionPoint idp(0);
    CrlScope scope = scopeOf(crl, idp);
    const Der stored = std::make_shared<const NUVBuffer>(der);
    // A CRL already held may still arrive from a URL it was not filed under.
    scope.uris.insert(scope.uris.end(), urls.begin(), urls.end());
    const std::unique_lock<std::shared_mutex> writing(lock_);
    const std::string issuerKey = fileKey(crl.issuer());
    const bool added = file(filed_.crlsHeld, issuerKey, stored);
    std::vector<std::string> keys{issuerKey};
    for (const NUVASNx500Name* name : scope.names) keys.push_back(fileKey(*name));
    for (const std::string& key : keys) {
        if (scope.coversAuthorities) file(filed_.arlsByIssuer, key, stored);
        if (scope.coversUsers) file(filed_.crlsByIssuer, key, stored);
    }
    for (const NUVString& url : scope.uris) file(filed_.crlsByURL, url.str(), stored);
    if (added) ++filed_.crlCount;
    return added;
}

size_t NUVMemoryDataSource::certificateCount() const {
    const std::shared_lock<std::shared_mutex> reading(lock_);
    return filed_.certificateCount;
}

size_t NUVMemoryDataSource::crlCount() const {
    const std::shared_lock<std::shared_mutex> reading(lock_);
    return filed_.crlCount;
}

std::string NUVMemoryDataSource::fileKey(const NUVASNx500Name& name) {
    const NUVASNCBuffer encoding = name.get_encoding();
    const std::string key = nameKey(name);
    if (encoding.length != 0)
        filed_.keysByEncoding.emplace(std::string(textOf(encoding.data, encoding.length)), key);
    return key;
}

std::string NUVMemoryDataSource::findKey(const NUVASNx500Name& name) const {
    const NUVASNCBuffer encoding = name.get_encoding();
    const std::string_view text = textOf(encoding.data, encoding.length);
    auto found = filed_.keysByEncoding.find(text);
    if (found != filed_.keysByEncoding.end()) return found->second;
    if (text.empty()) return nameKey(name);
    thread_local ComputedKeys computed;
    return computed.keyOf(name, text);
}

template <class Key>
std::vector<NUVMemoryDataSource::Der> NUVMemoryDataSource::filedUnder(const Index Filed::*index, Key key) const {
    const std::shared_lock<std::shared_mutex> reading(lock_);
    return lookup(filed_.*index, key());
}

NUVASNCertificateContainer* NUVMemoryDataSource::getCertificatesBySubject(const NUVASNx500Name& subject) {
    // An empty Name asks for every certificate (the OCSP signer search by
    // key hash); copied under the lock, decoded after it.
    if (subject.size() == 0) {
        std::vector<Der> every;
        {
            const std::shared_lock<std::shared_mutex> reading(lock_);
            every = filed_.certificates;
        }
        return decodeAll<NUVASNCertificateContainer, NUVASNx509Certificate>(every);
    }
    return decodeAll<NUVASNCertificateContainer, NUVASNx509Certificate>(
        filedUnder(&Filed::certsBySubject, [&] { return findKey(subject); }));
}

NUVASNCertificateContainer* NUVMemoryDataSource::getIssuerCandidates(const NUVASNx500Name& subject,
                                                                     const NUVBuffer& keyIdentifier,
                                                                     size_t& passedOver) {
    return issuerCandidatesOf(typeid(NUVMemoryDataSource), subject, keyIdentifier, passedOver);
}

NUVASNCertificateContainer* NUVMemoryDataSource::issuerCandidatesOf(const std::type_info& answering,
                                                                    const NUVASNx500Name& subject,
                                                                    const NUVBuffer& keyIdentifier,
                                                                    size_t& passedOver) {
    if (typeid(*this) != answering) return NUVDataSource::getIssuerCandidates(subject, keyIdentifier, passedOver);
    passedOver = 0;
    std::vector<Der> wanted;
    {
        const std::shared_lock<std::shared_mutex> reading(lock_);
        for (const Der& der : lookup(filed_.certsBySubject, findKey(subject))) {
            const auto found = filed_.keyIdentifiers.find(der.get());
            if (found != filed_.keyIdentifiers.end() && found->second.compare(keyIdentifier) != 0)
                ++passedOver;
            else
                wanted.push_back(der);
        }
    }
    return decodeAll<NUVASNCertificateContainer, NUVASNx509Certificate>(wanted);
}

NUVASNCertificateContainer* NUVMemoryDataSource::getCertificatesByIssuerAndSerial(const NUVASNx500Name& issuer,
                                                                                  const NUVString& serialHex) {
    return decodeAll<NUVASNCertificateContainer, NUVASNx509Certificate>(
        filedUnder(&Filed::certsByIssuerSerial, [&] { return serialKey(findKey(issuer), serialHex.str()); }));
}

NUVASNCRLContainer* NUVMemoryDataSource::getARLsBySubject(const NUVASNx500Name& issuer) {
    return decodeAll<NUVASNCRLContainer, NUVASNCertificateListEx>(
        filedUnder(&Filed::arlsByIssuer, [&] { return findKey(issuer); }));
}

NUVASNCRLContainer* NUVMemoryDataSource::getCRLsBySubject(const NUVASNx500Name& issuer) {
    return decodeAll<NUVASNCRLContainer, NUVASNCertificateListEx>(
        filedUnder(&Filed::crlsByIssuer, [&] { return findKey(issuer); }));
}

NUVASNCRLContainer* NUVMemoryDataSource::getCRLsByURL(const NUVString& url) {
    return decodeAll<NUVASNCRLContainer, NUVASNCertificateListEx>(
        filedUnder(&Filed::crlsByURL, [&] { return url.str(); }));
}

bool NUVMemoryDataSource::file(Index& index, const std::string& key, const Der& der) {
    std::vector<Der>& filed = index[key];
    const bool held = std::any_of(filed.begin(), filed.end(), [&der](const Der& d) { return *d == *der; });
    if (!held) filed.push_back(der);
    return !held;
}

const std::vector<NUVMemoryDataSource::Der>& NUVMemoryDataSource::lookup(const Index& index, const std::string& key) {
    static const std::vector<Der> none;
    const auto found = index.find(key);
    return found == index.end() ? none : found->second;
}
