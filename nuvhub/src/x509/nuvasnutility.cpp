#include "nuvasnutility.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "nuvexception.h"
#include "nuvutility.h"
#include "x509/nuvasncertificatecache.h"
#include "x509/nuvasncertificatelistex.h"
#include "x509/nuvasncrlcache.h"
#include "x509/nuvasnx500name.h"
#include "x509/nuvasnx509certificate.h"

namespace {

// The object as a T when it is exactly a T, not a class derived from it
// that a cached T would not fit; else null.
template <class T>
T* exactly(NUVASNObject& object) {
    return typeid(object) == typeid(T) ? static_cast<T*>(&object) : nullptr;
}

// Attribute types written by name, with the names OpenSSL gives them, so
// that our text and the text of the usual tools agree.
const char* attribute_name(const NUVASNObjectID& type) {
    // Built at the first call and not changed afterwards; C++ makes that initialisation safe
    // across threads. The keys are dotted decimal text and must match what to_string gives.
    static const std::unordered_map<std::string, const char*> kNames = {
        {"2.5.4.3", "CN"}, {"2.5.4.4", "SN"}, {"2.5.4.5", "serialNumber"}, {"2.5.4.6", "C"},
        {"2.5.4.7", "L"}, {"2.5.4.8", "ST"}, {"2.5.4.9", "street"}, {"2.5.4.10", "O"},
        {"2.5.4.11", "OU"}, {"2.5.4.12", "title"}, {"2.5.4.13", "description"},
        {"2.5.4.14", "searchGuide"}, {"2.5.4.15", "businessCategory"}, {"2.5.4.16", "postalAddress"},
        {"2.5.4.17", "postalCode"}, {"2.5.4.18", "postOfficeBox"},
        {"2.5.4.19", "physicalDeliveryOfficeName"}, {"2.5.4.20", "telephoneNumber"},
        {"2.5.4.21", "telexNumber"}, {"2.5.4.22", "teletexTerminalIdentifier"},
        {"2.5.4.23", "facsimileTelephoneNumber"}, {"2.5.4.24", "x121Address"},
        {"2.5.4.25", "internationaliSDNNumber"}, {"2.5.4.26", "registeredAddress"},
        {"2.5.4.27", "destinationIndicator"}, {"2.5.4.28", "preferredDeliveryMethod"},
        {"2.5.4.29", "presentationAddress"}, {"2.5.4.30", "supportedApplicationContext"},
        {"2.5.4.31", "member"}, {"2.5.4.32", "owner"}, {"2.5.4.33", "roleOccupant"},
        {"2.5.4.34", "seeAlso"}, {"2.5.4.35", "userPassword"}, {"2.5.4.36", "userCertificate"},
        {"2.5.4.37", "cACertificate"}, {"2.5.4.38", "authorityRevocationList"},
        {"2.5.4.39", "certificateRevocationList"}, {"2.5.4.40", "crossCertificatePair"},
        {"2.5.4.41", "name"}, {"2.5.4.42", "GN"}, {"2.5.4.43", "initials"},
        {"2.5.4.44", "generationQualifier"}, {"2.5.4.45", "x500UniqueIdentifier"},
        {"2.5.4.46", "dnQualifier"}, {"2.5.4.47", "enhancedSearchGuide"},
        {"2.5.4.48", "protocolInformation"}, {"2.5.4.49", "distinguishedName"},
        {"2.5.4.50", "uniqueMember"}, {"2.5.4.51", "houseIdentifier"}, {"2.5.4.52", "supportedAlgorithms"},
        {"2.5.4.53", "deltaRevocationList"}, {"2.5.4.54", "dmdName"}, {"2.5.4.65", "pseudonym"},
        {"2.5.4.72", "role"}, {"2.5.4.97", "organizationIdentifier"}, {"2.5.4.98", "c3"},
        {"2.5.4.99", "n3"}, {"2.5.4.100", "dnsName"},
        {"0.9.2342.19200300.100.1.1", "UID"}, {"0.9.2342.19200300.100.1.3", "mail"},
        {"0.9.2342.19200300.100.1.25", "DC"},
        {"1.2.840.113549.1.9.1", "emailAddress"}, {"1.2.840.113549.1.9.2", "unstructuredName"},
        {"1.2.840.113549.1.9.8", "unstructuredAddress"},
        {"1.3.6.1.4.1.311.60.2.1.1", "jurisdictionL"}, {"1.3.6.1.4.1.311.60.2.1.2", "jurisdictionST"},
        {"1.3.6.1.4.1.311.60.2.1.3", "jurisdictionC"},
    };
    const auto found = kNames.find(type.to_string());
    // Null makes append_attribute write the dotted type and the value in hex.
    return found == kNames.end() ? nullptr : found->second;
}

// Single-byte string types, read as Latin-1 (as the usual tools do, also
// for bytes the type does not allow).
bool is_single_byte(uint32_t tag) {
    return tag == NUVASN_NumericString || tag == NUVASN_PrintableString || tag == NUVASN_TeletexString ||
           tag == NUVASN_IA5String || tag == NUVASN_VisibleString;
}

// The UTF-8 text of a string value; false when the value is no string.
bool value_text(const NUVASNAny& value, std::string& text) {
    text.clear();
    // A constructed string holds its text in pieces, which are not joined here; the caller writes
    // it in hex.
    if (value.element_class() != NUVASN_CLASS_UNIVERSAL || value.is_constructed()) return false;
    if (is_single_byte(value.element_tag())) {
        NUVASNCBuffer element = value.get_value();
        NUVASNHeader header;
        if (NUVASNHeader::parse(element, header) != 0) return false;
        // The header is parsed only to find where the contents start. The PrintableString 13 02 44
        // 45 has a header of two bytes and gives "DE".
        for (const unsigned char* p = element.data + header.headerLength; p != element.data + element.length; ++p) {
            if (*p < 0x80) {
                text += static_cast<char>(*p);
            } else {
                // Latin-1 values from 0x80 to 0xFF take two bytes in UTF-8: 0xE9 gives 0xC0 | 0x03
                // = 0xC3 and 0x80 | 0x29 = 0xA9.
                text += static_cast<char>(0xC0 | (*p >> 6));
                text += static_cast<char>(0x80 | (*p & 0x3F));
            }
        }
        return true;
    }
    NUVASNCharString wide(0, {NUVASN_UTF8String, NUVASN_BMPString, NUVASN_UniversalString});
    return value.decode_as(wide) == 0 && wide.get_utf8(text);
}

void append_hex_byte(std::string& out, unsigned char c) {
    static const char kDigits[] = "0123456789ABCDEF";
    // The high half comes first: 0xC3 is written as \C3.
    out += '\\';
    out += kDigits[c >> 4];
    out += kDigits[c & 0x0F];
}

// RFC 4514 section 2.4: the special characters with a backslash, a leading
// '#' or space and a trailing space likewise; control characters and the
// bytes of non-ASCII characters as \XX.
void append_escaped(std::string& out, const std::string& text) {
    static constexpr std::string_view kSpecial = ",+\"\\<>;";
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that bytes of non-ASCII characters count as 0x80 and up whatever the sign
        // of char.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A text of one space is first and last at once and still gets one backslash. A space
        // between other characters stays as it is.
        const bool edge = (i == 0 && (c == ' ' || c == '#')) || (i + 1 == text.size() && c == ' ');
        // The text is UTF-8 and each byte is escaped by itself, so the two bytes C3 A9 of one
        // character become \C3\A9.
        if (c < 0x20 || c >= 0x7F) {
            append_hex_byte(out, c);
        } else if (edge || kSpecial.find(static_cast<char>(c)) != std::string_view::npos) {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(c);
        }
    }
}

void append_attribute(std::string& out, const NUVASNAttributeTypeAndValue& attribute, int flags) {
    if (!attribute.type.is_valid() || !attribute.value.is_valid())
        NUV_THROW(NUVASNException, NUVASN_ERR_INVALID, "Name attribute without a type or value");
    // Without RFC2253_NAMES no type has a name here, so every value is written in hex.
    const char* name = (flags & NUVASNUtility::RFC2253_NAMES) ? attribute_name(attribute.type) : nullptr;
    out += name ? std::string(name) : attribute.type.to_string();
    out += '=';
    std::string text;
    if (name && value_text(attribute.value, text)) {
        // Without RFC2253_ESCAPE the text goes out unchanged, and a comma in a value looks like a
        // separator.
        if (flags & NUVASNUtility::RFC2253_ESCAPE) append_escaped(out, text);
        else out += text;
        return;
    }
    // The hex covers the whole element, header included: the integer 5 is written as #020105.
    const NUVASNCBuffer element = attribute.value.get_value();
    out += '#';
    out += NUVUtility::binaryToHexString(element.data, element.length).str();
}

}  // namespace

// The encoding an object keeps is copied out once; one is written afresh
// only when the object keeps none.
NUVBuffer NUVASNUtility::getDEREncoding(const NUVASNObject& object) {
    const NUVASNCBuffer kept = object.get_encoding();
    if (kept.length != 0) return NUVBuffer(kept.data, kept.length);
    NUVASNBuffer out;
    int rc = object.write(out);
    if (rc != 0) NUV_THROW(NUVASNException, rc, NUVString("Cannot encode ") + object.getRTTI());
    return NUVBuffer(out);
}

// Certificates and CRLs come from the caches of recent decodes when they
// can.
void NUVASNUtility::setDEREncoding(const NUVASNCBuffer& bytes, NUVASNObject& object) {
    auto* certificate = exactly<NUVASNx509Certificate>(object);
    auto* crl = exactly<NUVASNCertificateListEx>(object);
    NUVASNCertificateCache& certificates = NUVASNCertificateCache::instance();
    NUVASNCrlCache& crls = NUVASNCrlCache::instance();
    if (certificate != nullptr && certificates.copyInto(bytes, *certificate)) return;
    if (crl != nullptr && crls.copyInto(bytes, *crl)) return;
    NUVASNCBuffer cursor = bytes;
    int rc = object.read(cursor);
    if (rc == 0 && cursor.length != 0) rc = NUVASN_ERR_TRAILING;
    if (rc != 0) {
        object.empty();
        NUV_THROW(NUVASNException, rc, NUVString("Cannot decode ") + object.getRTTI());
    }
    if (certificate != nullptr) certificates.remember(bytes, *certificate);
    if (crl != nullptr) crls.remember(bytes, *crl);
}

void NUVASNUtility::setDEREncoding(const NUVBuffer& bytes, NUVASNObject& object) {
    setDEREncoding(bytes.get(), object);
}

NUVString NUVASNUtility::getRFC2253String(const NUVASNx500Name& name, bool reverse, int flags) {
    // RFC2253_DEFAULT serves as the mask of all known flags; an unknown bit is refused, not
    // ignored.
    if ((flags & ~RFC2253_DEFAULT) != 0)
        NUV_THROW(NUVASNException, NUVASN_ERR_NOT_ALLOWED, "Unknown flags for the text of a name");
    // Every attribute in one sequence, RDN after RDN; RFC 2253 writes the
    // whole sequence backwards, the members of each RDN included.
    std::vector<std::pair<const NUVASNAttributeTypeAndValue*, unsigned int>> attributes;
    // Each attribute takes the index of its RDN along, which the separators below depend on.
    for (unsigned int r = 0; r < name.size(); ++r)
        for (unsigned int a = 0; a < name.at(r)->size(); ++a) attributes.emplace_back(name.at(r)->at(a), r);
    // False gives the backward order of RFC 2253, and true keeps the order held. A name held as C,
    // O, CN is written CN, O, C with false.
    if (!reverse) std::reverse(attributes.begin(), attributes.end());
    std::string text;
    for (size_t i = 0; i < attributes.size(); ++i) {
        // Reversal keeps the members of an RDN next to each other, so comparing with the previous
        // index is enough in both orders. Indices 1, 1, 0 give a '+' and then a ','.
        if (i > 0) text += attributes[i].second == attributes[i - 1].second ? '+' : ',';
        append_attribute(text, *attributes[i].first, flags);
    }
    return NUVString(std::move(text));
}
