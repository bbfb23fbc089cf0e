// revokedCertificates ::= SEQUENCE OF SEQUENCE { userCertificate, ... }
// The list answers look-ups by serial number from a sorted index of the
// entries' serials, built on the first look-up and dropped whenever an
// entry is added, removed or the list is decoded again, so that checking
// many certificates against one CRL is not quadratic. A look-up may build
// the index, so a list is not to be searched from two threads at once.
#ifndef NUVASNREVOKEDCERTIFICATELIST_H
#define NUVASNREVOKEDCERTIFICATELIST_H

#include <vector>

#include "x509/nuvasnrevokedcertificate.h"

class NUVASNRevokedCertificateList : public NUVASNSequenceOf<NUVASNRevokedCertificate> {
public:
    explicit NUVASNRevokedCertificateList(NUVASNSecurityType security);
    ~NUVASNRevokedCertificateList() override;

    int emptyi() override;
    int delete_child(unsigned int index) override;
    NUVASNRevokedCertificate* add_child() override;
    NUVASNRevokedCertificate* add_child_before() override;
    const char* getRTTI() const override { return "NUVASNRevokedCertificateList"; }

    // The first entry whose userCertificate has exactly these contents
    // octets, or null. Entries are indexed by the serial they held when the
    // index was built; an entry whose serial is changed in place is found
    // under its new serial once the list itself changes.
    const NUVASNRevokedCertificate* find(const unsigned char* serial, unsigned int length) const;

private:
    struct IndexEntry {
        std::vector<unsigned char> serial;
        unsigned int position;
    };

    void build_index() const;

    // The index is a cache of the list: building it does not change the value.
    mutable std::vector<IndexEntry> index_;
    mutable bool indexed_ = false;
};

#endif
