// revokedCertificates ::= SEQUENCE OF SEQUENCE { userCertificate, ... }
// The list answers look-ups by serial number from a sorted index of the
// entries' serials, and tells the critical extensions its entries carry;
// both are found on the first question and dropped whenever an entry is
// added, removed or the list is decoded again, so that checking many
// certificates against one CRL is not quadratic. A question may build the
// index, so a list of its own entries is not to be asked from two threads
// at once.
//
// A list may share its entries: share() hands them, with an index built
// there and then, to a block that every copy of the list then views in
// place of copies of its own. A CRL of 100,000 entries is thus copied in
// the time it takes to copy 100,000 pointers, and any number of threads
// may search the copies at once. Shared entries never change: entries are
// read-only through the list, a shared list does not reach into them to
// drop their encodings, and adding or removing an entry first gives the
// list copies of its own.
#ifndef NUVASNREVOKEDCERTIFICATELIST_H
#define NUVASNREVOKEDCERTIFICATELIST_H

#include <memory>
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
    void invalidate_encoding() override;
    const char* getRTTI() const override { return "NUVASNRevokedCertificateList"; }

    // Entry i, or null.
    const NUVASNRevokedCertificate* at(unsigned int index) const {
        return NUVASNSequenceOf<NUVASNRevokedCertificate>::at(index);
    }

    // The first entry whose userCertificate has exactly these contents
    // octets, or null. Entries are indexed by the serial they held when the
    // index was built; an entry whose serial is changed in place is found
    // under its new serial once the list itself changes.
    const NUVASNRevokedCertificate* find(const unsigned char* serial, unsigned int length) const;
    // The identifier of every critical extension that an entry carries,
    // each once, in the order they first appear; the identifiers belong to
    // the entries.
    const std::vector<const NUVASNObjectID*>& critical_extension_ids() const;

    // Moves the entries into a block shared with every copy made from now
    // on. Throws std::bad_alloc, leaving the list as it was, when the
    // block cannot be made.
    void share();
    bool shared() const { return shared_ != nullptr; }

protected:
    // Copies of a shared list view its entries; other lists are copied
    // entry by entry.
    int copy_members(const NUVASNComposite& from) override;

private:
    using Base = NUVASNSequenceOf<NUVASNRevokedCertificate>;

    struct IndexEntry {
        std::vector<unsigned char> serial;
        unsigned int position;
    };
    // What the questions are answered from.
    struct Summary {
        std::vector<IndexEntry> index;
        std::vector<const NUVASNObjectID*> criticalIds;
    };
    struct Shared;

    // The summary of the list's own entries, or of the shared block.
    const Summary& summary() const;
    Summary summarise() const;
    // Gives a shared list copies of its entries of its own, before a change.
    int own();

    std::shared_ptr<const Shared> shared_;
    // A cache of the list: making it does not change the value.
    mutable Summary summary_;
    mutable bool summarised_ = false;
};

#endif
