/*
 * Finds revoked certificates by serial number through a sorted index, which the first search
 * builds. The methods here that add or remove entries mark the index stale, and the next search
 * builds it again. An index entry holds a copy of the serial and the position in the list, so a
 * hit is checked against the list entry before it is returned.
 */
#include "x509/nuvasnrevokedcertificatelist.h"

#include <algorithm>

namespace {
using Base = NUVASNSequenceOf<NUVASNRevokedCertificate>;

// Three-way byte order of two serials' contents octets.
int compareSerials(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    return NUVASNCBuffer::compare(NUVASNCBuffer(a.data(), static_cast<uint32_t>(a.size())),
                                  NUVASNCBuffer(b.data(), static_cast<uint32_t>(b.size())));
}
}  // namespace

NUVASNRevokedCertificateList::NUVASNRevokedCertificateList(NUVASNSecurityType security) : Base(security) {}

NUVASNRevokedCertificateList::~NUVASNRevokedCertificateList() = default;

int NUVASNRevokedCertificateList::emptyi() {
    // Marked stale before the base call, so that a change that fails halfway cannot leave the old
    // index in use.
    indexed_ = false;
    return Base::emptyi();
}

int NUVASNRevokedCertificateList::delete_child(unsigned int index) {
    indexed_ = false;
    return Base::delete_child(index);
}

NUVASNRevokedCertificate* NUVASNRevokedCertificateList::add_child() {
    indexed_ = false;
    return Base::add_child();
}

NUVASNRevokedCertificate* NUVASNRevokedCertificateList::add_child_before() {
    indexed_ = false;
    return Base::add_child_before();
}

// Returns null when the serial is not listed. The contents octets must match exactly: 00 80 and 80
// are different keys.
const NUVASNRevokedCertificate* NUVASNRevokedCertificateList::find(const unsigned char* serial,
                                                                   unsigned int length) const {
    if (!indexed_) build_index();
    const std::vector<unsigned char> key(serial, serial + length);
    // The first index entry not below the key. With serials 05, 07, 07, a search for 07 gives the
    // earlier of the two in the list.
    auto hit =
        std::lower_bound(index_.begin(), index_.end(), key,
                         [](const IndexEntry& entry, const std::vector<unsigned char>& k) { return compareSerials(entry.serial, k) < 0; });
    if (hit == index_.end() || hit->serial != key) return nullptr;
    const NUVASNRevokedCertificate* entry = at(hit->position);
    // The entry may have been edited in place since the index was built.
    return entry && entry->userCertificate.content() == key ? entry : nullptr;
}

// Stable order keeps the first of repeated serials in front.
void NUVASNRevokedCertificateList::build_index() const {
    index_.clear();
    index_.reserve(size());
    // Entries without a valid serial are left out and cannot be found, but i still counts them, so
    // that positions stay those of the list.
    for (unsigned int i = 0; i < size(); ++i) {
        const NUVASNInteger& serial = at(i)->userCertificate;
        if (serial.is_valid()) index_.push_back({serial.content().bytes(), i});
    }
    std::stable_sort(index_.begin(), index_.end(),
                     [](const IndexEntry& a, const IndexEntry& b) { return compareSerials(a.serial, b.serial) < 0; });
    // Set last, so that an exception during the build leaves the index marked stale.
    indexed_ = true;
}
