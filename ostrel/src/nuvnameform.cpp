#include "nuvnameform.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "nuvasnrequire.h"
#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvvalerrors.h"
#include "x509/nuvasngeneralname.h"
#include "x509/nuvasnoid.h"
#include "x509/nuvasnothername.h"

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

NUVASNCBuffer slice(const NUVASNCBuffer& text, uint32_t from, uint32_t to) {
    return NUVASNCBuffer(text.data + from, to - from);
}

// ASCII only: the C library's classes depend on the locale.
bool isLetterOrDigit(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isHexDigit(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Labels of letters, digits and '-' joined by single dots. Anything else
// (NUL, percent escapes, white space, other bytes, empty labels) is read
// differently by different software, so no subtree can vouch for it.
bool isHostName(const NUVASNCBuffer& host) {
    bool labelStart = true;
    for (uint32_t i = 0; i < host.length; ++i) {
        const unsigned char c = host.data[i];
        if (c == '.') {
            if (labelStart) return false;
            labelStart = true;
        } else if (isLetterOrDigit(c) || c == '-') {
            labelStart = false;
        } else {
            return false;
        }
    }
    return !labelStart;
}

bool startsWithStarLabel(const NUVASNCBuffer& name) {
    return name.length >= 2 && name.data[0] == '*' && name.data[1] == '.';
}

// A host name, or "*." and a host name.
bool dnsName(const NUVASNCBuffer& text, NUVASNCBuffer& name) {
    name = NUVNameForm::withoutRootDot(text);
    const uint32_t star = startsWithStarLabel(name) ? 2 : 0;
    return isHostName(slice(name, star, name.length));
}

// local-part "@" domain with exactly one at sign outside a quoted string, a
// local part that is not empty and a host name as domain. A second at sign
// leaves the domain to the reader's choice of at sign.
bool mailbox(const NUVASNCBuffer& text, NUVASNCBuffer& name) {
    name = NUVNameForm::withoutRootDot(text);
    uint32_t at = kNone;
    bool quoted = false;
    for (uint32_t i = 0; i < name.length; ++i) {
        const unsigned char c = name.data[i];
        if (c < 0x20 || c == 0x7F) return false;
        if (quoted) {
            if (c == '\\') ++i;
            else if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '@') {
            if (at != kNone) return false;
            at = i;
        }
    }
    if (quoted || at == kNone || at == 0) return false;
    return isHostName(slice(name, at + 1, name.length));
}

// RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ).
bool isScheme(const unsigned char* s, uint32_t n) {
    if (n == 0 || !std::isalpha(s[0])) return false;
    return std::all_of(s + 1, s + n,
                       [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
}

// The authority after "scheme://", up to the path, query or fragment. URL
// parsers of browsers take a backslash for '/', so it ends the authority too.
bool uriAuthority(const NUVASNCBuffer& uri, uint32_t& from, uint32_t& to) {
    const uint32_t colon = findFirst(uri, 0, uri.length, ":");
    if (colon == uri.length || !isScheme(uri.data, colon)) return false;
    if (uri.length - colon < 3 || uri.data[colon + 1] != '/' || uri.data[colon + 2] != '/') return false;
    from = colon + 3;
    to = findFirst(uri, from, uri.length, "/?#\\");
    return true;
}

// An IP literal: hexadecimal digits, ':' and '.' in brackets, followed by
// nothing or a port.
bool ipLiteral(const NUVASNCBuffer& uri, uint32_t from, uint32_t to, NUVASNCBuffer& host) {
    const uint32_t close = findFirst(uri, from, to, "]");
    if (close == to || (close + 1 < to && uri.data[close + 1] != ':')) return false;
    host = slice(uri, from, close + 1);
    return std::all_of(host.data + 1, host.data + host.length - 1,
                       [](unsigned char c) { return isHexDigit(c) || c == ':' || c == '.'; });
}

// The host of a URI's authority (RFC 3986): after "scheme://", past any
// user information and its '@', up to the port; an IP literal keeps its
// brackets. False when there is none or it is not a plain host name.
bool uriHost(const NUVASNCBuffer& uri, NUVASNCBuffer& host) {
    uint32_t from = 0;
    uint32_t to = 0;
    if (!uriAuthority(uri, from, to)) return false;
    // User information cannot hold an at sign, so the last one ends it.
    for (uint32_t i = to; i > from; --i)
        if (uri.data[i - 1] == '@') {
            from = i;
            break;
        }
    if (from < to && uri.data[from] == '[') return ipLiteral(uri, from, to, host);
    host = NUVNameForm::withoutRootDot(slice(uri, from, findFirst(uri, from, to, ":")));
    return isHostName(host);
}

// An IPv4 address in the IPv4-mapped IPv6 form ::ffff:a.b.c.d.
Octets16 mapped(const unsigned char* v4) {
    Octets16 out{};
    out[10] = out[11] = 0xFF;
    std::copy(v4, v4 + 4, out.begin() + 12);
    return out;
}

// The exact bits of an address or subtree from its loose, IPv4-mapped ones:
// an IPv4 one in the IPv4 space, an IPv6 one as it is, each marked with its
// family so that neither begins the other.
NUVNameForm::Bits familyBits(const NUVNameForm::Bits& mappedBits, bool ipv4) {
    return ipv4 ? '4' + mappedBits.substr(96) : '6' + mappedBits;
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

[[noreturn]] void unhandledForm() {
    NUV_THROW(NUVVALException, NUVVAL_ERR_UNHANDLED_NAME_FORM, "Unknown NUVASNGeneralName constraint type.");
}

// An otherName read as a mailbox: an SmtpUTF8Mailbox, its text the UTF-8 of
// its UTF8String, or an otherName whose type cannot be read, which may be
// one. text stays empty when no mailbox can be read, so that no rule reads
// it. False for an otherName of another type.
bool otherNameMailbox(const NUVASNGeneralName& name, NUVBuffer& text) {
    NUVASNOtherName other(0);
    if (name.otherName.decode_as(other) != 0) return true;
    if (!nuvasn_oid_is(other.typeId, NUVASNOID::VALUE_SmtpUTF8Mailbox)) return false;
    NUVASNCBuffer mailbox;
    if (NUVASNCharString::contents_of(other.value.inner.get_value(), {NUVASN_UTF8String}, mailbox))
        text = NUVBuffer(mailbox);
    return true;
}

using ValueKey = NUVBuffer (*)(const NUVASNAttributeTypeAndValue&);

NUVBuffer exactValueKey(const NUVASNAttributeTypeAndValue& attribute) { return attribute.match_key(); }

// A value of any string type is written again as a UTF8String, whose key is
// its normalised text; a value that is no string, or whose text is no valid
// UTF-8, keeps its exact key.
NUVBuffer looseValueKey(const NUVASNAttributeTypeAndValue& attribute) {
    NUVASNCharString value(0);
    std::string utf8;
    NUVASNCharString asUtf8(0, {NUVASN_UTF8String});
    if (attribute.value.decode_as(value) != 0 || !value.get_utf8(utf8) ||
        asUtf8.set_value(NUVASN_UTF8String, utf8) != 0)
        return attribute.match_key();
    NUVASNAttributeTypeAndValue rewritten(0);
    requireASN(rewritten.value.set_value(NUVASNUtility::getDEREncoding(asUtf8).get()));
    return rewritten.match_key();
}

std::string attributeKey(const NUVASNAttributeTypeAndValue& attribute, ValueKey valueKey) {
    std::string key;
    const std::string type = attribute.type.to_string();
    appendPart(key, type.data(), type.size());
    const NUVBuffer value = valueKey(attribute);
    appendPart(key, value.data(), value.size());
    return key;
}

// An RDN is a set: its attributes' keys in sorted order.
std::string rdnKey(const NUVASNRDN& rdn, ValueKey valueKey) {
    std::vector<std::string> attributes;
    for (unsigned int i = 0; i < rdn.size(); ++i) attributes.push_back(attributeKey(*rdn.at(i), valueKey));
    std::sort(attributes.begin(), attributes.end());
    std::string key;
    for (const std::string& attribute : attributes) appendPart(key, attribute.data(), attribute.size());
    return key;
}

NUVNameForm::RdnKeys rdnKeysBy(const NUVASNx500Name& name, ValueKey valueKey) {
    NUVNameForm::RdnKeys keys;
    for (unsigned int i = 0; i < name.size(); ++i) keys.push_back(rdnKey(*name.at(i), valueKey));
    return keys;
}

}  // namespace

NUVBuffer NUVNameForm::text(const NUVASNIA5String& value) {
    NUVBuffer out;
    requireASN(value.get_value_IA5(out));
    return out;
}

NUVBuffer NUVNameForm::octets(const NUVASNOctetString& value) {
    const unsigned char* bytes = nullptr;
    unsigned int length = 0;
    requireASN(value.get_value(bytes, length));
    return NUVBuffer(bytes, length);
}

NUVBuffer NUVNameForm::text(const NUVASNGeneralName& name) {
    switch (name.selected()) {
    case NUVASNGeneralName::RFC822_NAME: return text(name.rfc822Name);
    case NUVASNGeneralName::DNS_NAME: return text(name.dNSName);
    case NUVASNGeneralName::URI: return text(name.uniformResourceIdentifier);
    case NUVASNGeneralName::OTHER_NAME: {
        NUVBuffer mailbox;
        if (otherNameMailbox(name, mailbox)) return mailbox;
        unhandledForm();
    }
    default:
        unhandledForm();
    }
}

int NUVNameForm::constrainedForm(const NUVASNGeneralName& name) {
    NUVBuffer mailbox;
    if (name.selected() == NUVASNGeneralName::OTHER_NAME && otherNameMailbox(name, mailbox))
        return NUVASNGeneralName::RFC822_NAME;
    return name.selected();
}

std::string NUVNameForm::reversedKey(const NUVASNCBuffer& text) {
    std::string key(text.data, text.data + text.length);
    std::reverse(key.begin(), key.end());
    for (char& c : key) c = static_cast<char>(NUVASNIA5String::toUpper(static_cast<unsigned char>(c)));
    return key;
}

// The local part ends the reversed key, after the at sign.
std::string NUVNameForm::textKey(int form, const NUVASNCBuffer& text) {
    std::string key = reversedKey(text);
    const uint32_t at = form == NUVASNGeneralName::RFC822_NAME ? lastAt(text) : kNone;
    if (at != kNone) std::reverse_copy(text.data, text.data + at, key.end() - at);
    return key;
}

NUVASNCBuffer NUVNameForm::withoutRootDot(const NUVASNCBuffer& text) {
    if (text.length > 0 && text.data[text.length - 1] == '.') return slice(text, 0, text.length - 1);
    return text;
}

bool NUVNameForm::matchedPart(int form, const NUVASNCBuffer& text, NUVASNCBuffer& part) {
    switch (form) {
    case NUVASNGeneralName::RFC822_NAME: return mailbox(text, part);
    case NUVASNGeneralName::DNS_NAME: return dnsName(text, part);
    case NUVASNGeneralName::URI: return uriHost(text, part);
    default:
        unhandledForm();
    }
}

NUVNameForm::Fits NUVNameForm::fits(int form) {
    switch (form) {
    case NUVASNGeneralName::RFC822_NAME: return rfc822Fits;
    case NUVASNGeneralName::DNS_NAME: return dnsFits;
    case NUVASNGeneralName::URI: return patternFits;
    default:
        unhandledForm();
    }
}

NUVNameForm::Fits NUVNameForm::looseFits(int form) {
    return form == NUVASNGeneralName::DNS_NAME ? looseDnsFits : fits(form);
}

bool NUVNameForm::isWildcard(const NUVASNCBuffer& dnsName) { return startsWithStarLabel(dnsName); }

bool NUVNameForm::patternFits(const NUVASNCBuffer& name, uint32_t lc) {
    const uint32_t d = name.length - lc;
    if (lc > 0 && name.data[d] == '.') return d > 0;
    return d == 0;
}

// With the trailing dot dropped from every name, the root holds every name,
// as it held every name written with that dot.
bool NUVNameForm::dnsFits(const NUVASNCBuffer& name, uint32_t lc) {
    const uint32_t d = name.length - lc;
    return d == 0 || lc == 0 || (d > 1 && name.data[d - 1] == '.');
}

// A constraint that ends the name and starts with a dot (then name[d] is
// that dot) holds the name when at least one byte comes before it, as it
// does for the other text forms; a permitted dNSName subtree is never read
// this way, so that such a subtree admits nothing and fails closed.
bool NUVNameForm::looseDnsFits(const NUVASNCBuffer& name, uint32_t lc) {
    const uint32_t d = name.length - lc;
    return dnsFits(name, lc) || (lc > 0 && d > 0 && name.data[d] == '.');
}

bool NUVNameForm::rfc822Fits(const NUVASNCBuffer& name, uint32_t lc) {
    const uint32_t d = name.length - lc;
    const uint32_t at = lastAt(name);
    if (at != kNone && d <= at) return d == 0;
    if (at == kNone || at == 0 || at + 1 == name.length) return false;
    return patternFits(slice(name, at + 1, name.length), lc);
}

NUVNameForm::Bits NUVNameForm::addressBits(const NUVASNCBuffer& octets) {
    return familyBits(looseAddressBits(octets), octets.length == 4);
}

NUVNameForm::Bits NUVNameForm::looseAddressBits(const NUVASNCBuffer& octets) {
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
    return familyBits(looseSubtreeBits(octets), octets.length == 8);
}

NUVNameForm::Bits NUVNameForm::looseSubtreeBits(const NUVASNCBuffer& octets) {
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

NUVNameForm::RdnKeys NUVNameForm::rdnKeys(const NUVASNx500Name& name) { return rdnKeysBy(name, exactValueKey); }

NUVNameForm::RdnKeys NUVNameForm::looseRdnKeys(const NUVASNx500Name& name) { return rdnKeysBy(name, looseValueKey); }

std::string NUVNameForm::subtreeKey(const NUVASNGeneralName& subtree) {
    switch (subtree.selected()) {
    case NUVASNGeneralName::RFC822_NAME:
    case NUVASNGeneralName::DNS_NAME:
    case NUVASNGeneralName::URI: return textKey(subtree.selected(), withoutRootDot(text(subtree).get()));
    case NUVASNGeneralName::IP_ADDRESS: return subtreeBits(octets(subtree.iPAddress).get());
    case NUVASNGeneralName::DIRECTORY_NAME: {
        std::string key;
        for (const std::string& rdn : rdnKeys(subtree.directoryName.inner)) appendPart(key, rdn.data(), rdn.size());
        return key;
    }
    default:
        unhandledForm();
    }
}

std::string NUVNameForm::looseSubtreeKey(const NUVASNGeneralName& subtree) {
    switch (subtree.selected()) {
    case NUVASNGeneralName::RFC822_NAME:
    case NUVASNGeneralName::DNS_NAME:
    case NUVASNGeneralName::URI: return reversedKey(withoutRootDot(text(subtree).get()));
    case NUVASNGeneralName::IP_ADDRESS: return looseSubtreeBits(octets(subtree.iPAddress).get());
    default:
        unhandledForm();
    }
}
