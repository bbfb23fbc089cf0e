// A data source held in memory: certificates filed by subject and by issuer
// and serial, CRLs filed by issuer and by the names and URIs their
// IssuingDistributionPoint gives, and CRLs also filed by the URLs they were
// fetched from. A CRL answers the queries for the certificates it covers:
// getARLsBySubject every CRL that covers CA certificates (authority
// revocation lists and complete CRLs), getCRLsBySubject every CRL that
// covers end-entity certificates (complete CRLs included).
// Names are matched as distinguished names (case and white space of
// PrintableString and UTF8String values folded), not as bytes.
//
// The store keeps only DER; every query decodes fresh objects into a new
// owning container, so what a caller receives is its own and the store
// never hands out anything it still uses. It also keeps each certificate's
// key identifier, so that an issuer search leaves out, without decoding
// them, the certificates of the right name but another key.
//
// A host may add to a store (refresh its CRLs, say) while validators are
// made from it and query it on other threads: a reader-writer lock lets
// queries and copies run side by side and makes each addition atomic.
#ifndef NUVMEMORYDATASOURCE_H
#define NUVMEMORYDATASOURCE_H

#include <cstddef>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "nuvbuffer.h"
#include "val/nuvdatasource.h"

class NUVASNx509Certificate;
class NUVASNCertificateList;

class NUVMemoryDataSource : public NUVDataSource {
public:
    NUVMemoryDataSource() = default;
    // Copies share the stored DER, which never changes, but not the
    // indexes: adding to one copy does not change the other.
    NUVMemoryDataSource(const NUVMemoryDataSource& other);
    NUVMemoryDataSource& operator=(const NUVMemoryDataSource& other);
    ~NUVMemoryDataSource() override = default;

    NUVDataSource* duplicate() const override;

    // Each returns true when the object was added, false when the store
    // already held one with the same encoding. DER that does not decode
    // throws NUVASNException.
    bool addCertificate(const NUVASNx509Certificate& certificate);
    bool addCertificate(const NUVASNCBuffer& der);
    // A CRL is filed under its issuer and under each directory name of its
    // IssuingDistributionPoint's full name, for the kinds of certificate it
    // covers (a CRL of attribute certificates covers none); and under each
    // URI of that full name and each of `urls` (the LDAP URLs it was
    // fetched from), whatever it covers.
    bool addCRL(const NUVASNCertificateList& crl, const std::vector<NUVString>& urls = {});
    bool addCRL(const NUVASNCBuffer& der, const std::vector<NUVString>& urls = {});

    size_t certificateCount() const;
    // CRLs and ARLs together.
    size_t crlCount() const;

    NUVASNCertificateContainer* getCertificatesBySubject(const NUVASNx500Name& subject) override;
    // serialHex: the serial's contents octets in hexadecimal, in either case,
    // with or without ':' between the pairs.
    NUVASNCertificateContainer* getCertificatesByIssuerAndSerial(const NUVASNx500Name& issuer,
                                                                 const NUVString& serialHex) override;
    NUVASNCRLContainer* getARLsBySubject(const NUVASNx500Name& issuer) override;
    NUVASNCRLContainer* getCRLsBySubject(const NUVASNx500Name& issuer) override;
    // The URL is matched exactly.
    NUVASNCRLContainer* getCRLsByURL(const NUVString& url) override;
    // From the key identifiers kept. A subclass may answer
    // getCertificatesBySubject in its own way: it is then asked through
    // that, unless it takes this query over too (issuerCandidatesOf).
    NUVASNCertificateContainer* getIssuerCandidates(const NUVASNx500Name& subject, const NUVBuffer& keyIdentifier,
                                                    size_t& passedOver) override;

protected:
    // getIssuerCandidates from the key identifiers kept when this object is
    // of the class `answering`, whose getCertificatesBySubject is the
    // store's own; else through getCertificatesBySubject.
    NUVASNCertificateContainer* issuerCandidatesOf(const std::type_info& answering, const NUVASNx500Name& subject,
                                                   const NUVBuffer& keyIdentifier, size_t& passedOver);

private:
    using Der = std::shared_ptr<const NUVBuffer>;
    // Key -> the DER filed under it, in the order added.
    using Index = std::unordered_map<std::string, std::vector<Der>>;

    // The text hash of the encodings' map, which finds a key by a view.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    // Everything filed, copied whole under the lock.
    struct Filed {
        // Every certificate held, in the order added: the answer to an
        // empty Name.
        std::vector<Der> certificates;
        Index certsBySubject;
        Index certsByIssuerSerial;
        // Every CRL held, by its issuer: what tells a CRL added twice.
        Index crlsHeld;
        Index crlsByIssuer;
        Index arlsByIssuer;
        Index crlsByURL;
        // The keys of the names filed, by their encodings: most names asked
        // for are encoded as they were filed, and looking their key up costs
        // less than normalising them again.
        std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> keysByEncoding;
        // The key identifier of each certificate filed whose first
        // SubjectKeyIdentifier extension can be read, by its stored DER.
        std::unordered_map<const NUVBuffer*, NUVBuffer> keyIdentifiers;
        size_t certificateCount = 0;
        size_t crlCount = 0;
    };

    // Files `der` under `key` unless the same bytes are there already.
    static bool file(Index& index, const std::string& key, const Der& der);
    // What is filed under `key`, possibly nothing; called with the lock held.
    static const std::vector<Der>& lookup(const Index& index, const std::string& key);
    // The DER filed under the key that `key` computes, while the lock is
    // held: the decoding is done after it is released.
    template <class Key>
    std::vector<Der> filedUnder(const Index Filed::*index, Key key) const;
    // The key of a name to file under, remembered by the name's encoding;
    // called with the lock held exclusively.
    std::string fileKey(const NUVASNx500Name& name);
    // The key of a name to look up: that of a name filed with the same
    // encoding, or computed afresh; called with the lock held.
    std::string findKey(const NUVASNx500Name& name) const;

    mutable std::shared_mutex lock_;
    Filed filed_;
};

#endif
