#include "asnbase/nuvasncharstring.h"

#include <algorithm>

#include "nuvbuffer.h"

namespace {
// Splits the code point into groups of six bits, the lowest group in the last byte: U+00E9 becomes
// C3 A9. The range is not checked here, so callers must not pass more than U+10FFFF.
void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Well-formed UTF-8: shortest forms only, no surrogates, at most U+10FFFF.
bool valid_utf8(const unsigned char* s, size_t n) {
    // Indexed by the number of continuation bytes: a smaller code point would have fitted a
    // shorter form. C0 80 gives 0 with one continuation byte, below 0x80, and is refused.
    static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        size_t extra;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07;
        } else {
            return false;
        }
        // i is below n here, so the subtraction cannot wrap; the test keeps the loop below from
        // reading past the end.
        if (n - i - 1 < extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

bool all_below(const unsigned char* s, size_t n, unsigned char limit) {
    return std::all_of(s, s + n, [limit](unsigned char c) { return c < limit; });
}

constexpr uint32_t kAllCodesets[] = {NUVASN_UTF8String,   NUVASN_NumericString,  NUVASN_PrintableString,
                                     NUVASN_TeletexString, NUVASN_IA5String,     NUVASN_VisibleString,
                                     NUVASN_UniversalString, NUVASN_BMPString};
}  // namespace

NUVASNCharString::NUVASNCharString(NUVASNSecurityType security)
    : NUVASNPrimitive(security, NUVASN_UTF8String),
      codesets_(std::begin(kAllCodesets), std::end(kAllCodesets)),
      codeset_(NUVASN_UTF8String) {}

// The first codeset listed gives both the initial tag and the initial codeset_, so the list must
// not be empty.
NUVASNCharString::NUVASNCharString(NUVASNSecurityType security, std::initializer_list<uint32_t> codesets)
    : NUVASNPrimitive(security, *codesets.begin()), codesets_(codesets), codeset_(*codesets.begin()) {}

// Universal class: any accepted string type. Under an implicit tag the
// string has the one codeset it was declared with.
bool NUVASNCharString::matches(uint8_t cls, bool constructed, uint32_t tag) const {
    if (class_ != NUVASN_CLASS_UNIVERSAL) return NUVASNPrimitive::matches(cls, constructed, tag);
    return cls == NUVASN_CLASS_UNIVERSAL && !constructed && accepts_codeset(tag);
}

// With more than one codeset the type alone does not settle the tag.
bool NUVASNCharString::is_polymorphic() const { return codesets_.size() > 1; }

const char* NUVASNCharString::getRTTI() const { return "NUVASNCharString"; }

int NUVASNCharString::get_value_IA5(NUVBuffer& out) const {
    if (!valid_) return NUVASN_ERR_INVALID;
    // The test covers the whole value before out is assigned, so a failure leaves out as it was.
    if (!all_below(content_.data(), content_.size(), 0x80)) return NUVASN_ERR_BAD_VALUE;
    out = NUVBuffer(content_.data(), content_.size());
    return 0;
}

// out is cleared first, even when there is no valid value. If a UniversalString fails halfway, out
// keeps the characters before the bad one, so go by the return value.
bool NUVASNCharString::get_utf8(std::string& out) const {
    out.clear();
    if (!valid_) return false;
    const unsigned char* s = content_.data();
    size_t n = content_.size();
    switch (codeset_) {
    case NUVASN_BMPString:
        // Two octets, high one first, make one character: 20 AC is U+20AC. Writing i + 1 < n
        // instead of i < n - 1 keeps an empty string from wrapping the bound.
        for (size_t i = 0; i + 1 < n; i += 2) append_utf8(out, (uint32_t(s[i]) << 8) | s[i + 1]);
        return true;
    case NUVASN_UniversalString:
        for (size_t i = 0; i + 3 < n; i += 4) {
            uint32_t cp = (uint32_t(s[i]) << 24) | (uint32_t(s[i + 1]) << 16) | (uint32_t(s[i + 2]) << 8) | s[i + 3];
            // accepts_contents() checks just the length of a UniversalString, so the code points
            // have to be checked here, before append_utf8().
            if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
            append_utf8(out, cp);
        }
        return true;
    case NUVASN_TeletexString:
        // Read as Latin-1, as most software does.
        for (size_t i = 0; i < n; ++i) append_utf8(out, s[i]);
        return true;
    default:
        // The remaining codesets are UTF-8 itself and the 7-bit ones, whose octets are already
        // UTF-8.
        out.assign(reinterpret_cast<const char*>(s), n);
        return true;
    }
}

int NUVASNCharString::set_value(uint32_t codeset, const std::string& text) {
    if (!accepts_codeset(codeset)) return NUVASN_ERR_NOT_ALLOWED;
    uint32_t previous = codeset_;
    // accepts() reads codeset_, so the new codeset must be in place before the octets are handed
    // over.
    codeset_ = codeset;
    int rc = set_content(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    // A refused text puts the old codeset back, so that it still fits the octets held before. On
    // success the tag follows the codeset in the universal class; an implicit tag stays as
    // declared.
    if (rc != 0) codeset_ = previous;
    else if (class_ == NUVASN_CLASS_UNIVERSAL) tag_ = codeset;
    return rc;
}

bool NUVASNCharString::contents_of(const NUVASNCBuffer& element, std::initializer_list<uint32_t> codesets,
                                   NUVASNCBuffer& contents) {
    NUVASNHeader header;
    if (NUVASNHeader::parse(element, header) != 0 || header.cls != NUVASN_CLASS_UNIVERSAL || header.constructed ||
        header.headerLength + header.length != element.length)
        return false;
    if (std::find(codesets.begin(), codesets.end(), header.tag) == codesets.end()) return false;
    contents = NUVASNCBuffer(element.data + header.headerLength, header.length);
    return accepts_contents(header.tag, contents.data, contents.length);
}

bool NUVASNCharString::accepts(const unsigned char* s, size_t n) const { return accepts_contents(codeset_, s, n); }

// An empty string passes for each codeset. For BMPString and UniversalString only the length is
// checked, in units of two and four octets.
bool NUVASNCharString::accepts_contents(uint32_t codeset, const unsigned char* s, size_t n) {
    switch (codeset) {
    case NUVASN_UTF8String: return valid_utf8(s, n);
    case NUVASN_BMPString: return n % 2 == 0;
    case NUVASN_UniversalString: return n % 4 == 0;
    case NUVASN_TeletexString: return true;
    // Printable, Numeric, Visible and IA5 strings are 7-bit; the finer
    // character sets are not enforced, as widely deployed certificates
    // break them.
    default: return all_below(s, n, 0x80);
    }
}

int NUVASNCharString::copy_from(const NUVASNObject& from) {
    NUVASNPrimitive::copy_from(from);
    const auto& other = static_cast<const NUVASNCharString&>(from);
    codesets_ = other.codesets_;
    codeset_ = other.codeset_;
    return 0;
}

// decode_element() calls this before decode_value(), so the codeset is known when the contents are
// read. tag_ changes too because write() puts it in the identifier. Under an implicit tag neither
// changes.
void NUVASNCharString::on_identifier(uint8_t cls, uint32_t tag) {
    if (cls == NUVASN_CLASS_UNIVERSAL && class_ == NUVASN_CLASS_UNIVERSAL) {
        codeset_ = tag;
        tag_ = tag;
    }
}

bool NUVASNCharString::accepts_codeset(uint32_t codeset) const {
    return std::find(codesets_.begin(), codesets_.end(), codeset) != codesets_.end();
}
