/*
 * Encodes a relative distinguished name as a set in DER order, and compares two of them whatever
 * the order in which they hold their attributes. Encoding sorts the finished encodings of the
 * members and comparison sorts pointers to them, so neither moves the members themselves.
 */
#include "x509/nuvasnrdn.h"

#include <algorithm>

namespace {

// The attributes of a set in ascending order.
std::vector<const NUVASNAttributeTypeAndValue*> sorted(const NUVASNRDN& rdn) {
    std::vector<const NUVASNAttributeTypeAndValue*> members;
    for (unsigned int i = 0; i < rdn.size(); ++i) members.push_back(rdn.at(i));
    std::sort(members.begin(), members.end(), [](const auto* a, const auto* b) {
        return NUVASNAttributeTypeAndValue::compare(*a, *b) < 0;
    });
    return members;
}

}  // namespace

NUVASNRDN::NUVASNRDN(NUVASNSecurityType security) : NUVASNSequenceOf<NUVASNAttributeTypeAndValue>(security) {
    // 17 is the universal tag of SET, which replaces that of a sequence.
    set_tag(17);
    set_empty_permitted(false);
}

NUVASNRDN::~NUVASNRDN() = default;

int NUVASNRDN::encode_value(NUVASNBuffer& out) const {
    if (children_.empty() && !get_empty_permitted()) return NUVASN_ERR_INVALID;
    // Each member gets a buffer of its own, because DER orders the elements of a SET OF by their
    // encoded bytes.
    std::vector<NUVASNBuffer> encodings(children_.size());
    for (size_t i = 0; i < children_.size(); ++i) {
        if (!children_[i]->is_valid()) return NUVASN_ERR_INVALID;
        int rc = children_[i]->write(encodings[i]);
        if (rc != 0) return rc;
    }
    std::sort(encodings.begin(), encodings.end(),
              [](const NUVASNBuffer& a, const NUVASNBuffer& b) { return NUVASNCBuffer::compare(a, b) < 0; });
    // Nothing is appended before every member has been encoded, so a failure leaves out as it was.
    for (const NUVASNBuffer& encoding : encodings) out.append(encoding);
    return 0;
}

int NUVASNRDN::compare(const NUVASNRDN& a, const NUVASNRDN& b) {
    // The number of attributes decides first; from here on one index serves both lists.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Most RDNs hold one attribute: nothing to put in order.
    if (a.size() == 1) return NUVASNAttributeTypeAndValue::compare(*a.at(0), *b.at(0));
    const auto left = sorted(a);
    const auto right = sorted(b);
    for (size_t i = 0; i < left.size(); ++i) {
        int order = NUVASNAttributeTypeAndValue::compare(*left[i], *right[i]);
        if (order != 0) return order;
    }
    return 0;
}
