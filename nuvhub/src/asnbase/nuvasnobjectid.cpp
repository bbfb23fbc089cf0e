#include "asnbase/nuvasnobjectid.h"

#include <algorithm>
#include <cstdlib>

NUVASNObjectID::NUVASNObjectID(NUVASNSecurityType security) : NUVASNPrimitive(security, 6) {}

int NUVASNObjectID::decode_value(NUVASNCBuffer& cursor, unsigned int length) {
    int rc = NUVASNPrimitive::decode_value(cursor, length);
    if (rc == 0 && !parse_arcs()) rc = NUVASN_ERR_BAD_VALUE;
    return rc;
}

int NUVASNObjectID::copy_from(const NUVASNObject& from) {
    NUVASNPrimitive::copy_from(from);
    arcs_.assign(static_cast<const NUVASNObjectID&>(from).arcs_);
    return 0;
}

// The pointer refers to arcs_ itself and holds only until this object is next changed or
// destroyed.
int NUVASNObjectID::get_value(const unsigned long*& arcs, unsigned int& count) const {
    if (!valid_) return NUVASN_ERR_INVALID;
    arcs = arcs_.data();
    count = static_cast<unsigned int>(arcs_.size());
    return 0;
}

int NUVASNObjectID::set_value(const unsigned long* arcs, unsigned int count) {
    // The count is tested first, so a null pointer with a count of zero is refused without being
    // read. Below a first arc of 2 the second stops at 39, otherwise 40 * first + second could not
    // be split again.
    if (count < 2 || arcs[0] > 2 || (arcs[0] < 2 && arcs[1] > 39)) return NUVASN_ERR_BAD_VALUE;
    // Leaves room for the 80 that a first arc of 2 adds, so the sum on the first pass cannot wrap.
    if (arcs[1] > ~0UL - 80) return NUVASN_ERR_RANGE;
    std::vector<unsigned char> bytes;
    for (unsigned int i = 1; i < count; ++i) {
        unsigned long arc = (i == 1) ? arcs[0] * 40 + arcs[1] : arcs[i];
        unsigned char septets[10];
        int n = 0;
        // Septets come out lowest first and are written back in reverse, with the high bit on all
        // but the last. For 1.2.840 the first pass encodes 1 * 40 + 2 = 42 as 2A, and 840 = 6 *
        // 128 + 72 becomes 86 48. Using do-while gives a zero arc its one octet.
        do {
            septets[n++] = static_cast<unsigned char>(arc & 0x7F);
            arc >>= 7;
        } while (arc != 0);
        while (n > 1) bytes.push_back(static_cast<unsigned char>(septets[--n] | 0x80));
        bytes.push_back(septets[0]);
    }
    int rc = set_content(bytes.data(), bytes.size());
    if (rc == 0) parse_arcs();
    return rc;
}

int NUVASNObjectID::set_value(const char* dotted) {
    std::vector<unsigned long> arcs;
    const char* p = dotted;
    while (p && *p) {
        char* end = nullptr;
        // strtoul would also take leading blanks and a sign, so each arc has to start with a
        // digit.
        if (*p < '0' || *p > '9') return NUVASN_ERR_BAD_VALUE;
        arcs.push_back(std::strtoul(p, &end, 10));
        p = end;
        if (*p == '.') {
            if (*++p == 0) return NUVASN_ERR_BAD_VALUE;  // a dot must be followed by an arc
        } else if (*p != 0) {
            return NUVASN_ERR_BAD_VALUE;
        }
    }
    // Null or empty text arrives here with no arcs and is refused by the count check.
    return set_value(arcs.data(), static_cast<unsigned int>(arcs.size()));
}

bool NUVASNObjectID::is_equal(const unsigned long* arcs, unsigned int count) const {
    if (!valid_ || arcs_.size() != count) return false;
    for (unsigned int i = 0; i < count; ++i)
        if (arcs_[i] != arcs[i]) return false;
    return true;
}

std::string NUVASNObjectID::to_string() const {
    std::string text;
    for (size_t i = 0; i < arcs_.size(); ++i) {
        if (i) text += '.';
        text += std::to_string(arcs_[i]);
    }
    return text;
}

int NUVASNObjectID::emptyi() {
    arcs_.clear();
    return NUVASNPrimitive::emptyi();
}

void NUVASNObjectID::display(std::ostream& out) const { out << to_string(); }

const char* NUVASNObjectID::getRTTI() const { return "NUVASNObjectID"; }

// Orders arc by arc as numbers, not as text; when one identifier is a prefix of the other, the
// shorter sorts first, so 1.2 comes before 1.2.3.
int NUVASNObjectID::compare(const NUVASNObjectID& a, const NUVASNObjectID& b) {
    size_t n = a.arcs_.size() < b.arcs_.size() ? a.arcs_.size() : b.arcs_.size();
    for (size_t i = 0; i < n; ++i)
        if (a.arcs_[i] != b.arcs_[i]) return a.arcs_[i] < b.arcs_[i] ? -1 : 1;
    if (a.arcs_.size() == b.arcs_.size()) return 0;
    return a.arcs_.size() < b.arcs_.size() ? -1 : 1;
}

// Base-128 arcs: no leading 0x80 septet, the last octet ends an arc, and
// every arc fits an unsigned long.
bool NUVASNObjectID::accepts(const unsigned char* bytes, size_t n) const {
    if (n == 0 || (bytes[n - 1] & 0x80) != 0) return false;
    bool arcStart = true;
    int septets = 0;
    for (size_t i = 0; i < n; ++i) {
        if (arcStart && bytes[i] == 0x80) return false;
        // Nine septets carry 63 bits, so the shift in parse_arcs loses nothing in a 64-bit arc.
        if (++septets > 9) return false;
        arcStart = (bytes[i] & 0x80) == 0;
        if (arcStart) septets = 0;
    }
    return true;
}

bool NUVASNObjectID::parse_arcs() {
    arcs_.clear();
    // An octet without its high bit ends an arc; the first holds two arcs.
    arcs_.reserve(1 + static_cast<size_t>(std::count_if(content_.begin(), content_.end(),
                                                        [](unsigned char b) { return (b & 0x80) == 0; })));
    unsigned long arc = 0;
    for (unsigned char b : content_) {
        arc = (arc << 7) | (b & 0x7F);
        if (b & 0x80) continue;
        if (arcs_.empty()) {
            // Undoes the 40 * first + second packing: 42 gives 1 and 2, while 85 gives 2 and 5,
            // since from 80 upwards the first arc can only be 2.
            unsigned long first = arc < 80 ? arc / 40 : 2;
            arcs_.push_back(first);
            arcs_.push_back(arc - first * 40);
        } else {
            arcs_.push_back(arc);
        }
        arc = 0;
    }
    return arcs_.size() >= 2;
}
