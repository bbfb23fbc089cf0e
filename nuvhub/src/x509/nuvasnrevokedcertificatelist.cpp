#include "x509/nuvasnrevokedcertificatelist.h"

#include <algorithm>

namespace {
// Three-way byte order of two serials' contents octets.
int compareSerials(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    return NUVASNCBuffer::compare(NUVASNCBuffer(a.data(), static_cast<uint32_t>(a.size())),
                                  NUVASNCBuffer(b.data(), static_cast<uint32_t>(b.size())));
}

void noteCriticalIds(const NUVASNRevokedCertificate& entry, std::vector<const NUVASNObjectID*>& ids) {
    const NUVASNx509Extensions& extensions = entry.crlEntryExtensions;
    if (!extensions.is_present()) return;
    for (unsigned int i = 0; i < extensions.size(); ++i) {
        const NUVASNx509Extension& extension = *extensions.at(i);
        if (!extension.is_critical()) continue;
        const auto same = [&](const NUVASNObjectID* id) { return NUVASNObjectID::compare(*id, extension.extnID) == 0; };
        if (std::none_of(ids.begin(), ids.end(), same)) ids.push_back(&extension.extnID);
    }
}
}  // namespace

// The entries of a shared list, owned here, and their summary; neither
// changes once made.
struct NUVASNRevokedCertificateList::Shared {
    std::vector<std::unique_ptr<NUVASNRevokedCertificate>> entries;
    Summary summary;
};

NUVASNRevokedCertificateList::NUVASNRevokedCertificateList(NUVASNSecurityType security) : Base(security) {}

// The shared block owns the entries of a shared list, not the list.
NUVASNRevokedCertificateList::~NUVASNRevokedCertificateList() {
    if (shared_ != nullptr) children_.clear();
}

int NUVASNRevokedCertificateList::emptyi() {
    summarised_ = false;
    if (shared_ == nullptr) return Base::emptyi();
    children_.clear();
    shared_.reset();
    invalidate_encoding();
    return 0;
}

int NUVASNRevokedCertificateList::delete_child(unsigned int index) {
    summarised_ = false;
    const int rc = own();
    return rc != 0 ? rc : Base::delete_child(index);
}

NUVASNRevokedCertificate* NUVASNRevokedCertificateList::add_child() {
    summarised_ = false;
    return own() == 0 ? Base::add_child() : nullptr;
}

NUVASNRevokedCertificate* NUVASNRevokedCertificateList::add_child_before() {
    summarised_ = false;
    return own() == 0 ? Base::add_child_before() : nullptr;
}

// Shared entries keep the encodings they were decoded with, which no
// change to them can make stale.
void NUVASNRevokedCertificateList::invalidate_encoding() {
    if (shared_ == nullptr)
        Base::invalidate_encoding();
    else
        NUVASNObject::invalidate_encoding();
}

const NUVASNRevokedCertificate* NUVASNRevokedCertificateList::find(const unsigned char* serial,
                                                                   unsigned int length) const {
    const std::vector<IndexEntry>& entries = summary().index;
    const std::vector<unsigned char> key(serial, serial + length);
    auto hit = std::lower_bound(entries.begin(), entries.end(), key,
                                [](const IndexEntry& entry, const std::vector<unsigned char>& k) {
                                    return compareSerials(entry.serial, k) < 0;
                                });
    if (hit == entries.end() || hit->serial != key) return nullptr;
    const NUVASNRevokedCertificate* entry = at(hit->position);
    // The entry may have been edited in place since the index was built.
    return entry && entry->userCertificate.content() == key ? entry : nullptr;
}

void NUVASNRevokedCertificateList::share() {
    if (shared_ != nullptr) return;
    // Everything that can fail comes before the block takes the entries.
    auto block = std::make_shared<Shared>();
    block->summary = summarise();
    block->entries.reserve(children_.size());
    // The block outlives the list, and its entries never change.
    for (NUVASNObject* child : children_) {
        release_child(*child);
        block->entries.emplace_back(static_cast<NUVASNRevokedCertificate*>(child));
    }
    shared_ = std::move(block);
    summary_ = Summary();
    summarised_ = false;
}

int NUVASNRevokedCertificateList::copy_members(const NUVASNComposite& from) {
    const auto* other = dynamic_cast<const NUVASNRevokedCertificateList*>(&from);
    if (other == nullptr || other->shared_ == nullptr) return Base::copy_members(from);
    emptyi();
    // Shared first: whatever is viewed then belongs to the block.
    shared_ = other->shared_;
    children_.reserve(other->children_.size());
    for (NUVASNObject* child : other->children_) children_.push_back(child);
    return 0;
}

const std::vector<const NUVASNObjectID*>& NUVASNRevokedCertificateList::critical_extension_ids() const {
    return summary().criticalIds;
}

const NUVASNRevokedCertificateList::Summary& NUVASNRevokedCertificateList::summary() const {
    if (shared_ != nullptr) return shared_->summary;
    if (!summarised_) {
        summary_ = summarise();
        summarised_ = true;
    }
    return summary_;
}

// Stable order keeps the first of repeated serials in front.
NUVASNRevokedCertificateList::Summary NUVASNRevokedCertificateList::summarise() const {
    Summary made;
    made.index.reserve(size());
    for (unsigned int i = 0; i < size(); ++i) {
        const NUVASNInteger& serial = at(i)->userCertificate;
        if (serial.is_valid()) made.index.push_back({serial.content().bytes(), i});
        noteCriticalIds(*at(i), made.criticalIds);
    }
    std::stable_sort(made.index.begin(), made.index.end(),
                     [](const IndexEntry& a, const IndexEntry& b) { return compareSerials(a.serial, b.serial) < 0; });
    return made;
}

// Copied from a list that views the same block, which keeps the entries
// while the copy is made.
int NUVASNRevokedCertificateList::own() {
    if (shared_ == nullptr) return 0;
    NUVASNRevokedCertificateList viewed(security_);
    viewed.copy_members(*this);
    return Base::copy_members(viewed);
}
