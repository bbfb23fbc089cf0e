#include "x509/nuvasnattributetypeandvalue.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// The kinds of match key; normalised text orders before raw encodings.
constexpr unsigned char kKeyText = 0;
constexpr unsigned char kKeyEncoding = 1;

bool is_white(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Leading and trailing white space removed, inner runs folded to one space,
// ASCII letters in one case.
void append_normalised(std::vector<unsigned char>& out, const NUVASNCBuffer& text) {
    bool pendingSpace = false;
    bool any = false;
    for (unsigned char c : std::basic_string_view<unsigned char>(text.data, text.length)) {
        if (is_white(c)) {
            pendingSpace = any;
            continue;
        }
        if (pendingSpace) out.push_back(' ');
        out.push_back(NUVASNIA5String::toUpper(c));
        pendingSpace = false;
        any = true;
    }
}

}  // namespace

NUVASNAttributeTypeAndValue::NUVASNAttributeTypeAndValue(NUVASNSecurityType security)
    : NUVASNSequence(security), type(security), value(security) {
    register_child(&type);
    register_child(&value);
}

NUVBuffer NUVASNAttributeTypeAndValue::match_key() const {
    std::vector<unsigned char> key;
    // The key is never longer than the kind octet and the value's encoding.
    const NUVASNCBuffer element = value.get_value();
    key.reserve(1 + element.length);
    // Both string types hold UTF-8 (PrintableString is within ASCII).
    NUVASNCBuffer text;
    if (value.is_valid() && NUVASNCharString::contents_of(element, {NUVASN_PrintableString, NUVASN_UTF8String}, text)) {
        key.push_back(kKeyText);
        append_normalised(key, text);
    } else {
        key.push_back(kKeyEncoding);
        key.insert(key.end(), element.data, element.data + element.length);
    }
    return NUVBuffer(std::move(key));
}

int NUVASNAttributeTypeAndValue::compare(const NUVASNAttributeTypeAndValue& a, const NUVASNAttributeTypeAndValue& b) {
    int order = NUVASNObjectID::compare(a.type, b.type);
    if (order != 0) return order;
    // Equal encodings have equal keys: most names compared are copies.
    if (NUVASNCBuffer::compare(a.value.get_value(), b.value.get_value()) == 0) return 0;
    return a.match_key().compare(b.match_key());
}
