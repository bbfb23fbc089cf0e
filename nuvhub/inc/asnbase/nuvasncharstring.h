// Character strings. One class serves every string type: it accepts a set
// of universal tags and remembers which one (the codeset) a value came with.
#ifndef NUVASNCHARSTRING_H
#define NUVASNCHARSTRING_H

#include <initializer_list>
#include <string>
#include <vector>

#include "nuvasnprimitive.h"

class NUVBuffer;

enum NUVASNCodeset : uint32_t {
    NUVASN_UTF8String = 12,
    NUVASN_NumericString = 18,
    NUVASN_PrintableString = 19,
    NUVASN_TeletexString = 20,
    NUVASN_IA5String = 22,
    NUVASN_VisibleString = 26,
    NUVASN_UniversalString = 28,
    NUVASN_BMPString = 30,
};

class NUVASNCharString : public NUVASNPrimitive {
public:
    // Accepts every string type above.
    explicit NUVASNCharString(NUVASNSecurityType security);
    NUVASNCharString(NUVASNSecurityType security, std::initializer_list<uint32_t> codesets);

    bool matches(uint8_t cls, bool constructed, uint32_t tag) const override;
    int copy_from(const NUVASNObject& from) override;
    bool is_polymorphic() const override;
    const char* getRTTI() const override;

    // The universal tag of the value (22 for IA5String).
    uint32_t get_codeset() const { return codeset_; }
    // The characters of an IA5String (or a string type within IA5).
    int get_value_IA5(NUVBuffer& out) const;
    // The value as UTF-8 text; false when it cannot be converted.
    bool get_utf8(std::string& out) const;
    // Assigns text of one of the accepted codesets (UTF-8 for UTF8String,
    // bytes as they are for the single-byte types).
    int set_value(uint32_t codeset, const std::string& text);

    // The contents octets of `element` when it is exactly one string of
    // one of `codesets` that a decode accepts; false otherwise. Costs no
    // decode, for callers that only read the text.
    static bool contents_of(const NUVASNCBuffer& element, std::initializer_list<uint32_t> codesets,
                            NUVASNCBuffer& contents);

protected:
    bool accepts(const unsigned char* bytes, size_t n) const override;
    void on_identifier(uint8_t cls, uint32_t tag) override;

private:
    bool accepts_codeset(uint32_t codeset) const;
    // Whether these are contents octets of a string of the codeset.
    static bool accepts_contents(uint32_t codeset, const unsigned char* s, size_t n);
    std::vector<uint32_t> codesets_;
    uint32_t codeset_;
};

#endif
