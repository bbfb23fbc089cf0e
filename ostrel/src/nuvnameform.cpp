#include "nuvnameform.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "nuvexception.h"
#include "nuvvalerrors.h"
#include "x509/nuvasngeneralname.h"

namespace {

using Octets16 = std::array<unsigned char, 16>;

constexpr uint32_t kNone = static_cast<uint32_t>(-1);

uint32_t lastAt(const NUVASNCBuffer& name) {
    for (uint32_t i = name.length; i > 0; --i)
        if (name.data[i - 1] == '@') return i - 1;
    return kNone;
}

uint32_t findFirst(const NUVASNCBuffer& text, uint32_t from, uint32_t to, std::string_view stops) {
    for (uint32_t i = from; i < to; ++i)
        if (stops.find(static_cast<char>(text.data[i])) != std::string_view::npos) return i;
    return to;
}

// RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ).
bool isScheme(const unsigned char* s, uint32_t n) {
    if (n == 0 || !std::isalpha(s[0])) return false;
    return std::all_of(s + 1, s + n,
                       [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
}

// The authority after "scheme://", up to the path, query or fragment.
bool uriAuthority(const NUVASNCBuffer& uri, uint32_t& from, uint32_t& to) {
    const uint32_t colon = findFirst(uri, 0, uri.length, ":");
    if (colon == uri.length || !isScheme(uri.data, colon)) return false;
    if (uri.length - colon < 3 || uri.data[colon + 1] != '/' || uri.data[colon + 2] != '/') return false;
    from = colon + 3;
    to = findFirst(uri, from, uri.length, "/?#");
    return true;
}

// An IPv4 address in the IPv4-mapped IPv6 form ::ffff:a.b.c.d.
Octets16 mapped(const unsigned char* v4) {
    Octets16 out{};
    out[10] = out[11] = 0xFF;
    std::copy(v4, v4 + 4, out.begin() + 12);
    return out;
}

NUVNameForm::Bits leadingBits(const Octets16& octets, unsigned count) {
    NUVNameForm::Bits bits(count, '0');
    for (unsigned i = 0; i < count; ++i)
        if ((octets[i / 8] >> (7 - i % 8)) & 1) bits[i] = '1';
    return bits;
}

// The length of a mask that is a run of ones followed only by zeros.
unsigned prefixLength(const Octets16& mask) {
    const NUVNameForm::Bits bits = leadingBits(mask, 128);
    const size_t ones = bits.find('0');
    if (ones == NUVNameForm::Bits::npos) return 128;
    if (bits.find('1', ones) != NUVNameForm::Bits::npos)
        NUV_THROW(NUVVALException, NUVVAL_ERR_BAD_IPADDRESS_LENGTH, "IPAddress mask must be a contiguous prefix.");
    return static_cast<unsigned>(ones);
}

void appendPart(std::string& out, const void* bytes, size_t n) {
    const uint32_t length = static_cast<uint32_t>(n);
    out.append(reinterpret_cast<const char*>(&length), sizeof length);
    out.append(static_cast<const char*>(bytes), n);
}

std::string attributeKey(const NUVASNAttributeTypeAndValue& attribute) {
    std::string key;
    const std::string type = attribute.type.to_string();
    appendPart(key, type.data(), type.size());
    const NUVBuffer value = attribute.match_key();
    appendPart(key, value.data(), value.size());
    return key;
}

// An RDN is a set: its attributes' keys in sorted order.
std::string rdnKey(const NUVASNRDN& rdn) {
    std::vector<std::string> attributes;
    for (unsigned int i = 0; i < rdn.size(); ++i) attributes.push_back(attributeKey(*rdn.at(i)));
    std::sort(attributes.begin(), attributes.end());
    std::string key;
    for (const std::string& attribute : attributes) appendPart(key, attribute.data(), attribute.size());
    return key;
}

}  // namespace

NUVBuffer NUVNameForm::text(const NUVASNIA5String& value) {
    NUVBuffer out;
    if (int rc = value.get_value_IA5(out)) NUV_THROW(NUVASNException, rc, "");
    return out;
}

NUVBuffer NUVNameForm::octets(const NUVASNOctetString& value) {
    const unsigned char* bytes = nullptr;
    unsigned int length = 0;
    if (int rc = value.get_value(bytes, length)) NUV_THROW(NUVASNException, rc, "");
    return NUVBuffer(bytes, length);
}

std::string NUVNameForm::reversedKey(const NUVASNCBuffer& text) {
    std::string key(text.data, text.data + text.length);
    std::reverse(key.begin(), key.end());
    for (char& c : key) c = static_cast<char>(NUVASNIA5String::toUpper(static_cast<unsigned char>(c)));
    return key;
}

bool NUVNameForm::patternFits(const NUVASNCBuffer& name, uint32_t lc) {
    const uint32_t d = name.length - lc;
    if (lc > 0 && name.data[d] == '.') return d > 0;
    return d == 0;
}

bool NUVNameForm::dnsFits(const NUVASNCBuffer& name, uint32_t lc) {
    const uint32_t d = name.length - lc;
    return d == 0 || (d > 1 && name.data[d - 1] == '.');
}

bool NUVNameForm::rfc822Fits(const NUVASNCBuffer& name, uint32_t lc) {
    const uint32_t d = name.length - lc;
    const uint32_t at = lastAt(name);
    if (at != kNone && d <= at) return d == 0;
    if (at == kNone || at == 0 || at + 1 == name.length) return false;
    return patternFits(NUVASNCBuffer(name.data + at + 1, name.length - at - 1), lc);
}

bool NUVNameForm::uriHost(const NUVASNCBuffer& uri, NUVASNCBuffer& host) {
    uint32_t from = 0;
    uint32_t to = 0;
    if (!uriAuthority(uri, from, to)) return false;
    // User information cannot hold an at sign, so the last one ends it.
    for (uint32_t i = to; i > from; --i)
        if (uri.data[i - 1] == '@') {
            from = i;
            break;
        }
    uint32_t end = findFirst(uri, from, to, ":");
    if (from < to && uri.data[from] == '[') {
        end = findFirst(uri, from, to, "]");
        if (end == to || (end + 1 < to && uri.data[end + 1] != ':')) return false;
        ++end;
    }
    host = NUVASNCBuffer(uri.data + from, end - from);
    return host.length > 0;
}

NUVNameForm::Bits NUVNameForm::addressBits(const NUVASNCBuffer& octets) {
    Octets16 address{};
    if (octets.length == 4) {
        address = mapped(octets.data);
    } else if (octets.length == 16) {
        std::copy(octets.data, octets.data + 16, address.begin());
    } else {
        NUV_THROW(NUVVALException, NUVVAL_ERR_BAD_IPADDRESS_LENGTH, "IPAddress size must be 4 (IPv4) or 16 (IPv6).");
    }
    return leadingBits(address, 128);
}

NUVNameForm::Bits NUVNameForm::subtreeBits(const NUVASNCBuffer& octets) {
    Octets16 network{};
    Octets16 mask{};
    if (octets.length == 8) {
        network = mapped(octets.data);
        mask = mapped(octets.data + 4);
        std::fill(mask.begin(), mask.begin() + 12, 0xFF);
    } else if (octets.length == 32) {
        std::copy(octets.data, octets.data + 16, network.begin());
        std::copy(octets.data + 16, octets.data + 32, mask.begin());
    } else {
        NUV_THROW(NUVVALException, NUVVAL_ERR_BAD_IPADDRESS_LENGTH,
                  "IPAddress and mask size must be 8 (IPv4) or 32 (IPv6).");
    }
    // Only the bits the mask keeps count, so an address with bits outside
    // its mask stands for its network.
    return leadingBits(network, prefixLength(mask));
}

NUVNameForm::RdnKeys NUVNameForm::rdnKeys(const NUVASNx500Name& name) {
    RdnKeys keys;
    for (unsigned int i = 0; i < name.size(); ++i) keys.push_back(rdnKey(*name.at(i)));
    return keys;
}

std::string NUVNameForm::subtreeKey(const NUVASNGeneralName& subtree) {
    switch (subtree.selected()) {
    case NUVASNGeneralName::RFC822_NAME: return reversedKey(text(subtree.rfc822Name).get());
    case NUVASNGeneralName::DNS_NAME: return reversedKey(text(subtree.dNSName).get());
    case NUVASNGeneralName::URI: return reversedKey(text(subtree.uniformResourceIdentifier).get());
    case NUVASNGeneralName::IP_ADDRESS: return subtreeBits(octets(subtree.iPAddress).get());
    case NUVASNGeneralName::DIRECTORY_NAME: {
        std::string key;
        for (const std::string& rdn : rdnKeys(subtree.directoryName.inner)) appendPart(key, rdn.data(), rdn.size());
        return key;
    }
    default:
        NUV_THROW(NUVVALException, NUVVAL_ERR_UNHANDLED_NAME_FORM, "Unknown NUVASNGeneralName constraint type.");
    }
}
