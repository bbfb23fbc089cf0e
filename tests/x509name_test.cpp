// Names and general names: comparison under RFC 5280 section 7.1, the
// GeneralName forms, the RFC 2253 text against the openssl command, the DER
// conveniences and the object containers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <openssl/asn1.h>

#include "asnbase/nuvasntemplatecontainer.h"
#include "nuvasnutility.h"
#include "nuvexception.h"
#include "support/certbuilder.h"
#include "support/opensslnametext.h"
#include "support/tempdir.h"
#include "support/testgeneralname.h"
#include "support/testname.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasncrlcontainer.h"
#include "x509/nuvasngeneralname.h"
#include "x509/nuvasnobjectcontainer.h"
#include "x509/nuvasnsubjectpublickeyinfo.h"
#include "x509/nuvasnx500name.h"

namespace {

using Bytes = TestDer::Bytes;

// These are identifier octets of universal, primitive ASN.1 types, so each equals its tag number:
// 12 for UTF8String, 19 for PrintableString, 22 for IA5String and 30 for BMPString.
constexpr unsigned char kUtf8 = 0x0C;
constexpr unsigned char kPrintable = 0x13;
constexpr unsigned char kIa5 = 0x16;
constexpr unsigned char kBmp = 0x1E;

NUVASNCBuffer view(const Bytes& bytes) { return NUVASNCBuffer(bytes.data(), static_cast<uint32_t>(bytes.size())); }

// Names built element by element, so that string types and the order inside
// a SET are exactly as written.
Bytes atv(const char* type, unsigned char tag, const std::string& value) {
    // The value goes in under the tag the caller names, with no check that the text suits that
    // type. For CN, UTF8String and "a" the result is 30 08 06 03 55 04 03 0C 01 61.
    return TestDer::sequence({TestDer::oid(type), TestDer::text(tag, value)});
}
// 0x31 is the constructed SET tag. Members are joined in the order given and are not sorted, which
// lets a test write an RDN that breaks the DER order of a SET OF.
Bytes rdn(const std::vector<Bytes>& attributes) { return TestDer::tlv(0x31, TestDer::cat(attributes)); }
Bytes dn(const std::vector<Bytes>& rdns) { return TestDer::sequence(rdns); }

template <class T>
void decode(const Bytes& der, T& object) {
    // Decoding goes through the public utility, which reports failure by throwing NUVASNException.
    // Tests of bad input catch that around this call.
    NUVASNUtility::setDEREncoding(view(der), object);
}

// Reduces a comparison result to -1, 0 or 1, so the tests depend on its sign and not on its size.
int sign(int v) { return (v > 0) - (v < 0); }

struct CompareCase {
    const char* label;
    Bytes a;
    Bytes b;
    // Says whether compare() must return zero. The direction of an unequal result is left open,
    // and the tests check just that it is consistent.
    bool equal;
};

std::vector<CompareCase> compareCases() {
    const Bytes goodCa = dn({rdn({atv("C", kPrintable, "US")}), rdn({atv("CN", kPrintable, "Good CA")})});
    const Bytes ab = rdn({atv("CN", kUtf8, "a"), atv("OU", kUtf8, "b")});
    const Bytes ba = rdn({atv("OU", kUtf8, "b"), atv("CN", kUtf8, "a")});
    // Text in PrintableString and UTF8String ignores case, drops outer white space and folds inner
    // runs to one space: "  Good \t  CA " becomes "Good CA", while "GoodCA" stays different.
    // IA5String and BMPString values compare byte for byte. The BMP strings pass an explicit
    // length of 2 because their first byte is zero and would otherwise end the literal.
    return {
        {"identical", goodCa, goodCa, true},
        {"case", dn({rdn({atv("CN", kPrintable, "Good CA")})}), dn({rdn({atv("CN", kPrintable, "gOOD ca")})}), true},
        {"white space folded", dn({rdn({atv("CN", kUtf8, "  Good \t  CA ")})}), dn({rdn({atv("CN", kUtf8, "Good CA")})}),
         true},
        {"inner white space is not removed", dn({rdn({atv("CN", kUtf8, "GoodCA")})}),
         dn({rdn({atv("CN", kUtf8, "Good CA")})}), false},
        {"printable against utf8", dn({rdn({atv("O", kPrintable, "Test  Certificates")})}),
         dn({rdn({atv("O", kUtf8, " test certificates")})}), true},
        {"different text", dn({rdn({atv("CN", kUtf8, "Good CA")})}), dn({rdn({atv("CN", kUtf8, "Good CB")})}), false},
        {"ia5 compares as bytes", dn({rdn({atv("emailAddress", kIa5, "A@x.org")})}),
         dn({rdn({atv("emailAddress", kIa5, "a@x.org")})}), false},
        {"ia5 equal bytes", dn({rdn({atv("emailAddress", kIa5, "a@x.org")})}),
         dn({rdn({atv("emailAddress", kIa5, "a@x.org")})}), true},
        {"ia5 against printable", dn({rdn({atv("CN", kIa5, "abc")})}), dn({rdn({atv("CN", kPrintable, "abc")})}),
         false},
        {"bmp compares as bytes", dn({rdn({atv("CN", kBmp, std::string("\0a", 2))})}),
         dn({rdn({atv("CN", kBmp, std::string("\0A", 2))})}), false},
        {"attribute type", dn({rdn({atv("CN", kUtf8, "a")})}), dn({rdn({atv("OU", kUtf8, "a")})}), false},
        {"rdn members in any order", dn({ab}), dn({ba}), true},
        {"rdn member differs", dn({ab}), dn({rdn({atv("CN", kUtf8, "a"), atv("OU", kUtf8, "c")})}), false},
        {"rdn of fewer members", dn({ab}), dn({rdn({atv("CN", kUtf8, "a")})}), false},
        {"multi-valued against split", dn({ab}), dn({rdn({atv("CN", kUtf8, "a")}), rdn({atv("OU", kUtf8, "b")})}),
         false},
        {"rdn order matters", dn({rdn({atv("C", kPrintable, "US")}), rdn({atv("O", kUtf8, "X")})}),
         dn({rdn({atv("O", kUtf8, "X")}), rdn({atv("C", kPrintable, "US")})}), false},
        {"fewer rdns", goodCa, dn({rdn({atv("C", kPrintable, "US")})}), false},
        {"empty names", dn({}), dn({}), true},
        {"empty against non-empty", dn({}), goodCa, false},
    };
}

// Each pair is checked for equality and then for antisymmetry: swapping the arguments must flip
// the sign, and a zero must stay zero.
TEST(NameCompare, FollowsTheMatchingRules) {
    for (const CompareCase& c : compareCases()) {
        SCOPED_TRACE(c.label);
        NUVASNx500Name a(0), b(0);
        decode(c.a, a);
        decode(c.b, b);
        EXPECT_EQ(NUVASNx500Name::compare(a, b) == 0, c.equal);
        EXPECT_EQ(sign(NUVASNx500Name::compare(a, b)), -sign(NUVASNx500Name::compare(b, a)));
    }
}

// Sorting by the order and then checking every pair finds an order that is
// not transitive, e.g. text and raw values placed inconsistently.
TEST(NameCompare, OrderIsConsistentAcrossAllCases) {
    // Holding the names by pointer lets the sort move pointers and leaves the name objects where
    // they are.
    std::vector<std::unique_ptr<NUVASNx500Name>> names;
    // Both sides of all 19 cases go into one list. That gives 38 names and 703 pairs, so names
    // from unrelated cases are also compared with each other.
    for (const CompareCase& c : compareCases())
        for (const Bytes* der : {&c.a, &c.b}) {
            names.push_back(std::make_unique<NUVASNx500Name>(0));
            decode(*der, *names.back());
        }
    // The predicate must be a strict "less than", as std::sort requires, so equal names answer
    // false in both directions.
    std::sort(names.begin(), names.end(),
              [](const auto& x, const auto& y) { return NUVASNx500Name::compare(*x, *y) < 0; });
    // Equal names occur in the list, for instance both sides of "identical", so a later element
    // may compare as zero but must not compare as smaller.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            EXPECT_LE(NUVASNx500Name::compare(*names[i], *names[j]), 0) << i << " " << j;
}

// The members are added as OU, UID, CN and must come out as CN, OU, UID. DER orders a SET OF by
// the encoded bytes: CN and OU both start 30 08 and differ at the last OID byte, 03 against 0B,
// while UID has a longer OID and starts 30 0F.
TEST(NameEncoding, BuiltRdnEncodesItsMembersInDerOrder) {
    NUVASNx500Name name(0);
    NUVASNRDN* set = name.add_child();
    for (const Bytes& attribute : {atv("OU", kUtf8, "b"), atv("UID", kUtf8, "u"), atv("CN", kUtf8, "a")})
        decode(attribute, *set->add_child());
    // The trailing true joins an entry to the RDN of the entry before it, so these three entries
    // form one RDN with three members.
    const TestName expected{{"CN", "a"}, {"OU", "b", MBSTRING_UTF8, true}, {"UID", "u", MBSTRING_UTF8, true}};
    EXPECT_EQ(NUVASNUtility::getDEREncoding(name).bytes(), expected.der());
}

// GeneralName ---------------------------------------------------------------

struct GeneralNameCase {
    const char* label;
    Bytes der;
    // The NUVASNGeneralName constant that selected() must return after decoding.
    int form;
};

// The order of the entries matters. The decoding test pairs them by position with its list of
// expected texts, and the building test uses OTHER_NAME as an index to fetch the otherName entry.
std::vector<GeneralNameCase> generalNameCases() {
    const Bytes registered = TestDer::oid("1.3.6.1.4.1.99999.1");
    // registeredID is tagged implicitly, so its encoding is that of a plain OBJECT IDENTIFIER with
    // the first byte replaced by the primitive context tag 8. Length and content stay as they are.
    Bytes registeredId = registered;
    registeredId[0] = TestDer::context(8, false);
    return {
        {"otherName", TestDer::tlv(0xA0, TestDer::cat({TestDer::oid("1.3.6.1.4.1.311.20.2.3"),
                                                        TestDer::tlv(0xA0, TestDer::text(kUtf8, "upn@x"))})),
         NUVASNGeneralName::OTHER_NAME},
        {"rfc822Name", TestGeneralName::email("a@x.org").der(), NUVASNGeneralName::RFC822_NAME},
        {"dNSName", TestGeneralName::dns("host.x.org").der(), NUVASNGeneralName::DNS_NAME},
        {"directoryName", TestGeneralName::dirName({{"C", "US"}, {"CN", "Dir"}}).der(),
         NUVASNGeneralName::DIRECTORY_NAME},
        {"x400Address", TestDer::tlv(0xA3, TestDer::sequence({TestDer::text(kPrintable, "US")})),
         NUVASNGeneralName::X400_ADDRESS},
        {"uniformResourceIdentifier", TestGeneralName::uri("http://x.org/a").der(), NUVASNGeneralName::URI},
        {"iPAddress", TestGeneralName::ip({192, 0, 2, 1}).der(), NUVASNGeneralName::IP_ADDRESS},
        {"ediPartyName", TestDer::tlv(0xA5, TestDer::tlv(0xA1, TestDer::text(kUtf8, "party"))),
         NUVASNGeneralName::EDI_PARTY_NAME},
        {"registeredID", registeredId, NUVASNGeneralName::REGISTERED_ID},
    };
}

// What each form decoded to, as text.
std::string decodedValue(const NUVASNGeneralName& name) {
    auto text = [](const NUVASNCharString& s) {
        std::string out;
        s.get_utf8(out);
        return out;
    };
    // The bytes of a raw form are checked by the re-encoding.
    auto raw = [](const NUVASNAny& any) { return any.get_value().length > 0 ? "raw" : "empty"; };
    // The selected form decides which member may be read. With nothing selected, selected() is -1
    // and the default branch answers "none".
    switch (name.selected()) {
    case NUVASNGeneralName::OTHER_NAME: return raw(name.otherName);
    case NUVASNGeneralName::RFC822_NAME: return text(name.rfc822Name);
    case NUVASNGeneralName::DNS_NAME: return text(name.dNSName);
    // A Name is a CHOICE, so its context tag is explicit and wraps the whole Name. The name itself
    // is therefore one level down, in inner.
    case NUVASNGeneralName::DIRECTORY_NAME: return NUVASNUtility::getRFC2253String(name.directoryName.inner).str();
    case NUVASNGeneralName::X400_ADDRESS: return raw(name.x400Address);
    case NUVASNGeneralName::URI: return text(name.uniformResourceIdentifier);
    case NUVASNGeneralName::IP_ADDRESS: {
        const unsigned char* bytes = nullptr;
        unsigned int length = 0;
        name.iPAddress.get_value(bytes, length);
        std::string out;
        for (unsigned int i = 0; i < length; ++i) {
            if (i) out += '.';
            out += std::to_string(bytes[i]);
        }
        return out;
    }
    case NUVASNGeneralName::EDI_PARTY_NAME: return raw(name.ediPartyName);
    case NUVASNGeneralName::REGISTERED_ID: return name.registeredID.to_string();
    default: return "none";
    }
}

TEST(GeneralName, EveryFormDecodesToItsAlternativeAndReencodes) {
    const char* expected[] = {"raw", "a@x.org", "host.x.org", "CN=Dir,C=US", "raw",
                              "http://x.org/a", "192.0.2.1", "raw", "1.3.6.1.4.1.99999.1"};
    const auto cases = generalNameCases();
    // This has to be a fatal assertion, because the loop below indexes expected with the position
    // of each case and would run past its end if a case were added without a text.
    ASSERT_EQ(cases.size(), std::size(expected));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].label);
        NUVASNGeneralName name(0);
        decode(cases[i].der, name);
        EXPECT_EQ(name.selected(), cases[i].form);
        EXPECT_EQ(decodedValue(name), expected[i]);
        // The bytes must come back unchanged. For the forms reported as "raw" this is the check
        // that covers their content.
        EXPECT_EQ(NUVASNUtility::getDEREncoding(name).bytes(), cases[i].der);
    }
}

TEST(GeneralName, ElementsOfNoFormAreRefused) {
    // The first three have a tag that matches no alternative: number 9 is past registeredID, 0x16
    // is of the universal class, and 0x60 has otherName's number 0 but the application class. The
    // others pick a valid alternative and fail inside it. The iPAddress, for example, announces
    // four bytes and carries two.
    const struct {
        const char* label;
        Bytes der;
        int code;
    } cases[] = {
        {"tag [9]", TestDer::tlv(0x89, {1}), NUVASN_ERR_TAG},
        {"universal IA5String", TestDer::text(kIa5, "a@x"), NUVASN_ERR_TAG},
        {"otherName of another class", TestDer::tlv(0x60, {}), NUVASN_ERR_TAG},
        {"dNSName with a non-ASCII byte", TestDer::tlv(0x82, {'a', 0xE9}), NUVASN_ERR_BAD_VALUE},
        {"truncated iPAddress", Bytes{0x87, 0x04, 192, 0}, NUVASN_ERR_TRUNCATED},
        {"directoryName that is no Name", TestDer::tlv(0xA4, TestDer::text(kUtf8, "x")), NUVASN_ERR_TAG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        NUVASNGeneralName name(0);
        try {
            decode(c.der, name);
            // ADD_FAILURE records the failure and carries on, so the remaining cases still run.
            ADD_FAILURE() << "decoded";
        } catch (const NUVASNException& e) {
            EXPECT_EQ(e.getError(), c.code);
        }
        // A failed decode must leave no form selected, even when the tag was recognised and the
        // content was at fault. Otherwise a caller could read a half-filled alternative.
        EXPECT_EQ(name.selected(), -1);
    }
}

TEST(GeneralName, BuiltFormsEncodeUnderTheirOwnTags) {
    NUVASNGeneralName dns(0);
    // select() comes before the value is set. Both calls report through a return code, with 0 for
    // success, unlike the NUVASNUtility functions, which throw.
    ASSERT_EQ(dns.select(NUVASNGeneralName::DNS_NAME), 0);
    ASSERT_EQ(dns.dNSName.set_value(NUVASN_IA5String, "x.org"), 0);
    EXPECT_EQ(NUVASNUtility::getDEREncoding(dns).bytes(), TestGeneralName::dns("x.org").der());

    const TestName dirName{{"C", "US"}, {"CN", "Dir"}};
    NUVASNGeneralName directory(0);
    ASSERT_EQ(directory.select(NUVASNGeneralName::DIRECTORY_NAME), 0);
    // The input here is the bare Name without the context tag. Encoding the GeneralName has to add
    // that wrapper, which the next check confirms.
    decode(dirName.der(), directory.directoryName.inner);
    EXPECT_EQ(NUVASNUtility::getDEREncoding(directory).bytes(), TestGeneralName::dirName(dirName).der());

    // A raw form takes only an element under its own tag.
    const Bytes otherNameDer = generalNameCases()[NUVASNGeneralName::OTHER_NAME].der;
    const Bytes dnsDer = TestGeneralName::dns("x.org").der();
    NUVASNGeneralName other(0);
    ASSERT_EQ(other.select(NUVASNGeneralName::OTHER_NAME), 0);
    // The value handed over is a whole element with its tag, so a dNSName starting with 0x82 is
    // refused where otherName needs 0xA0. The same object must still accept the right element
    // afterwards.
    EXPECT_EQ(other.otherName.set_value(view(dnsDer)), NUVASN_ERR_TAG);
    ASSERT_EQ(other.otherName.set_value(view(otherNameDer)), 0);
    EXPECT_EQ(NUVASNUtility::getDEREncoding(other).bytes(), otherNameDer);
}

TEST(GeneralName, CompareOrdersByFormThenValue) {
    // The case "form before value" has an e-mail address "z@x" sort before a DNS name "a", because
    // tag 1 precedes tag 2 whatever the text. Within dNSName the bytes decide, so "A.org" (0x41)
    // precedes "a.org" (0x61). A directoryName follows the name rules, which ignore case and fold
    // white space.
    const struct {
        const char* label;
        Bytes a;
        Bytes b;
        int order;
    } cases[] = {
        {"same dNSName", TestGeneralName::dns("x.org").der(), TestGeneralName::dns("x.org").der(), 0},
        {"dNSName bytes", TestGeneralName::dns("A.org").der(), TestGeneralName::dns("a.org").der(), -1},
        {"form before value", TestGeneralName::email("z@x").der(), TestGeneralName::dns("a").der(), -1},
        {"directoryName by name rules",
         TestGeneralName::dirName({{"CN", "Good  CA", V_ASN1_PRINTABLESTRING}}).der(),
         TestGeneralName::dirName({{"CN", "good ca", V_ASN1_UTF8STRING}}).der(), 0},
        {"directoryName differs", TestGeneralName::dirName({{"CN", "a"}}).der(),
         TestGeneralName::dirName({{"CN", "b"}}).der(), -1},
        {"iPAddress bytes", TestGeneralName::ip({10, 0, 0, 1}).der(), TestGeneralName::ip({10, 0, 0, 2}).der(), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        NUVASNGeneralName a(0), b(0);
        decode(c.a, a);
        decode(c.b, b);
        EXPECT_EQ(sign(NUVASNGeneralName::compare(a, b)), c.order);
        // Swapping the arguments must negate the order, and a result of 0 must stay 0.
        EXPECT_EQ(sign(NUVASNGeneralName::compare(b, a)), -c.order);
    }
}

// RFC 2253 text -------------------------------------------------------------

struct TextCase {
    const char* label;
    TestName name;
    // The expected text, held against both getRFC2253String and the output of the openssl command.
    const char* text;
};

std::vector<TextCase> textCases() {
    return {
        {"specials", {{"CN", "a,b+c\"d\\e<f>g;h=i/j"}}, "CN=a\\,b\\+c\\\"d\\\\e\\<f\\>g\\;h=i/j"},
        {"leading hash and spaces", {{"CN", "#  x # "}}, "CN=\\#  x #\\ "},
        {"leading space", {{"CN", " lead"}}, "CN=\\ lead"},
        {"one space", {{"CN", " "}}, "CN=\\ "},
        {"empty value", {{"CN", "", V_ASN1_UTF8STRING}}, "CN="},
        {"control characters", {{"CN", std::string("a\x01" "b\x1f\x7f", 5)}}, "CN=a\\01b\\1F\\7F"},
        {"utf8 beyond ASCII", {{"CN", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"}}, "CN=\\C3\\A9\\E2\\82\\AC\\F0\\9F\\98\\80"},
        {"bmp string", {{"CN", std::string("\0A\0\xE9\x20\xAC", 6), V_ASN1_BMPSTRING}}, "CN=A\\C3\\A9\\E2\\82\\AC"},
        {"teletex as latin-1", {{"CN", "\xE9t\xE9", V_ASN1_T61STRING}}, "CN=\\C3\\A9t\\C3\\A9"},
        {"ia5 string", {{"emailAddress", "a@x.org", V_ASN1_IA5STRING}}, "emailAddress=a@x.org"},
        {"unknown type", {{"1.2.3.4", "abc"}}, "1.2.3.4=#0C03616263"},
        {"multi-valued rdn",
         {{"C", "US"}, {"O", "Org"}, {"CN", "zz"}, {"OU", "aa", MBSTRING_UTF8, true}, {"UID", "uu", MBSTRING_UTF8, true}},
         "UID=uu+OU=aa+CN=zz,O=Org,C=US"},
        {"attribute names",
         {{"C", "US"}, {"ST", "S"}, {"L", "L"}, {"street", "1 Rd"}, {"DC", "org"}, {"O", "O"}, {"OU", "U"},
          {"title", "Dr"}, {"GN", "G"}, {"SN", "S"}, {"initials", "I"}, {"generationQualifier", "III"},
          {"dnQualifier", "q"}, {"pseudonym", "P"}, {"serialNumber", "42"}, {"UID", "u"},
          {"emailAddress", "e@x"}, {"CN", "N"}},
         "CN=N,emailAddress=e@x,UID=u,serialNumber=42,pseudonym=P,dnQualifier=q,generationQualifier=III,"
         "initials=I,SN=S,GN=G,title=Dr,OU=U,O=O,DC=org,street=1 Rd,L=L,ST=S,C=US"},
        {"empty name", {}, ""},
    };
}

// Decodes before formatting, so the text reflects the order of the encoding. Without reverse, the
// last RDN of the encoding is written first, as RFC 2253 requires.
NUVString textOf(const Bytes& der, bool reverse = false, int flags = NUVASNUtility::RFC2253_DEFAULT) {
    NUVASNx500Name name(0);
    decode(der, name);
    return NUVASNUtility::getRFC2253String(name, reverse, flags);
}

TEST(Rfc2253Text, EqualsOpensslForFixtureCertificates) {
    const auto cases = textCases();
    TempDir dir;
    const TestKey key = TestKey::ecP256();
    std::vector<OpensslNameText::Query> queries;
    for (size_t i = 0; i < cases.size(); ++i) {
        // Each name becomes the subject of its own certificate, since the command is asked for a
        // certificate's subject. Issuer and key are the same throughout and do not affect the
        // text.
        const Bytes cert = CertBuilder().subject(cases[i].name).issuer({{"CN", "CA"}}).sign(key);
        // Queries are added in case order, so that theirs[i] below belongs to cases[i].
        queries.push_back({dir.write("cert" + std::to_string(i) + ".der", cert), OpensslNameText::Field::CertSubject});
    }
    const bool openssl = OpensslNameText::available();
    const auto theirs = openssl ? OpensslNameText::run(queries) : std::vector<std::optional<std::string>>();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].label);
        // This comparison runs whether or not the command is present, so the expected texts are
        // checked on every machine.
        EXPECT_EQ(textOf(cases[i].name.der()).str(), cases[i].text);
        if (openssl) {
            EXPECT_EQ(theirs[i], std::optional<std::string>(cases[i].text));
        }
    }
    // The skip stands after the loop because GTEST_SKIP returns from the test. Placed earlier, it
    // would also drop the checks that need no command.
    if (!openssl) GTEST_SKIP() << "the openssl command is not available; checked against the expected text only";
}

TEST(Rfc2253Text, ValuesThatAreNoStringsAreWrittenAsHex) {
    // The value is a SEQUENCE holding INTEGER 5 and has no text form, so its full DER 30 03 02 01
    // 05 is written after '#', although the type still has its short name.
    EXPECT_EQ(textOf(dn({rdn({TestDer::sequence({TestDer::oid("CN"), TestDer::sequence({TestDer::integer(5)})})})})),
              "CN=#3003020105");
    // Here the type decides: a type without a short name gets its value in hex even when that
    // value is a plain string. The hex includes tag and length, 13 01 for the single byte 78.
    EXPECT_EQ(textOf(dn({rdn({atv("1.2.3.4", kPrintable, "x")})})), "1.2.3.4=#130178");
}

TEST(Rfc2253Text, ReverseAndFlags) {
    const Bytes der =
        TestName{{"C", "US"}, {"CN", "a,b"}, {"OU", "\xC3\xA9", MBSTRING_UTF8, true}}.der();
    // DER puts OU (the shorter encoding) before CN inside the set.
    EXPECT_EQ(textOf(der).str(), "CN=a\\,b+OU=\\C3\\A9,C=US");
    // With reverse set the text follows the encoding, both for the RDNs and for the members inside
    // one RDN.
    EXPECT_EQ(textOf(der, true).str(), "C=US,OU=\\C3\\A9+CN=a\\,b");
    // Names without escaping leave the comma and the UTF-8 bytes as they are. The result is for
    // display, since the comma inside "a,b" can no longer be told from a separator.
    EXPECT_EQ(textOf(der, false, NUVASNUtility::RFC2253_NAMES).str(), "CN=a,b+OU=\xC3\xA9,C=US");
    // Without the names flag the types are written as dotted numbers and the values as hex of
    // their whole DER, so "a,b" appears as 0C 03 61 2C 62 and there is nothing left to escape.
    EXPECT_EQ(textOf(der, false, NUVASNUtility::RFC2253_ESCAPE).str(),
              "2.5.4.3=#0C03612C62+2.5.4.11=#0C02C3A9,2.5.4.6=#13025553");
    try {
        // A flag value that is not accepted must throw and not be ignored.
        textOf(der, false, 2);
        ADD_FAILURE() << "unknown flag accepted";
    } catch (const NUVASNException& e) {
        EXPECT_EQ(e.getError(), NUVASN_ERR_NOT_ALLOWED);
    }
}

TEST(Rfc2253Text, AttributeWithoutValueThrows) {
    NUVASNx500Name name(0);
    // The type is set and the value is left untouched. This differs from an empty string value,
    // which is valid and gives "CN=", so the formatter has to throw here.
    name.add_child()->add_child()->type.set_value("2.5.4.3");
    try {
        NUVASNUtility::getRFC2253String(name);
        ADD_FAILURE() << "no exception";
    } catch (const NUVASNException& e) {
        EXPECT_EQ(e.getError(), NUVASN_ERR_INVALID);
    }
}

// DER in and out ------------------------------------------------------------

TEST(DerEncoding, RoundTripsMakeIndependentCopies) {
    const Bytes name = TestName{{"C", "US"}, {"CN", "Copy"}}.der();
    NUVASNx500Name original(0), copy(0);
    decode(name, original);
    NUVASNUtility::setDEREncoding(NUVASNUtility::getDEREncoding(original), copy);
    // The byte comparison is stricter than compare() below, which would also accept a change of
    // case or white space.
    EXPECT_EQ(NUVASNUtility::getDEREncoding(copy).bytes(), name);
    EXPECT_EQ(NUVASNx500Name::compare(original, copy), 0);

    const Bytes spki = TestKey::ecP256().publicKeyDer();
    NUVASNSubjectPublicKeyInfo key(0);
    decode(spki, key);
    // An EC key names its curve in the algorithm parameters, so they must be seen as present and
    // survive the encoding.
    EXPECT_TRUE(key.algorithm.parameters.is_present());
    EXPECT_EQ(NUVASNUtility::getDEREncoding(key).bytes(), spki);

    // Ed25519 identifiers have no parameters at all. The decoder must report them as absent, and
    // the encoder must not write a NULL in their place, or the bytes would differ.
    const Bytes noParameters = TestDer::sequence({TestDer::oid("ED25519")});
    NUVASNAlgorithmID algorithm(0);
    decode(noParameters, algorithm);
    EXPECT_FALSE(algorithm.parameters.is_present());
    EXPECT_EQ(algorithm.algorithm.to_string(), "1.3.101.112");
    EXPECT_EQ(NUVASNUtility::getDEREncoding(algorithm).bytes(), noParameters);
}

TEST(DerEncoding, FailuresThrowTheModelsCode) {
    Bytes name = TestName{{"CN", "x"}}.der();
    // The truncated case drops the last byte, so the outer length promises one more than is there.
    // The empty RDN is well-formed DER, 31 00, but an RDN needs at least one member, whereas a
    // name with no RDNs is valid.
    const struct {
        const char* label;
        Bytes der;
        int code;
    } cases[] = {
        {"trailing byte", TestDer::cat({name, {0x00}}), NUVASN_ERR_TRAILING},
        {"truncated", Bytes(name.begin(), name.end() - 1), NUVASN_ERR_TRUNCATED},
        {"empty input", {}, NUVASN_ERR_TRUNCATED},
        {"empty rdn", dn({rdn({})}), NUVASN_ERR_BAD_VALUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        NUVASNx500Name target(0);
        // The target is filled with a valid name first, so the size check after the failure shows
        // that a failed decode empties the object and does not leave the old name in place.
        decode(name, target);
        try {
            NUVASNUtility::setDEREncoding(NUVBuffer(c.der), target);
            ADD_FAILURE() << "decoded";
        } catch (const NUVASNException& e) {
            EXPECT_EQ(e.getError(), c.code);
        }
        EXPECT_EQ(target.size(), 0u);
    }

    // The algorithm OID is mandatory, so an identifier in which it was never set cannot be encoded
    // and has to throw.
    NUVASNAlgorithmID unset(0);
    try {
        NUVASNUtility::getDEREncoding(unset);
        ADD_FAILURE() << "encoded an empty AlgorithmIdentifier";
    } catch (const NUVASNException& e) {
        EXPECT_EQ(e.getError(), NUVASN_ERR_INVALID);
    }
}

// Containers ----------------------------------------------------------------

// An object that counts its destructions.
class Counted : public NUVASNNull {
public:
    // The counter is held by reference and must outlive the object. The tests therefore declare it
    // before any container or object that uses it.
    Counted(int id, int& deleted) : NUVASNNull(0), id(id), deleted_(deleted) {}
    ~Counted() override { ++deleted_; }
    const int id;

private:
    int& deleted_;
};

TEST(ObjectContainer, OwningContainerDeletesWhatItStillHolds) {
    int deleted = 0;
    Counted* taken = nullptr;
    Counted* erased = nullptr;
    {
        NUVASNTemplateContainer<Counted> container(NUV_OWNING);
        for (int id = 1; id <= 4; ++id) container.push_back(new Counted(id, deleted));
        // Both pop_front() and erase() hand the object back to the caller, who has to delete it.
        // From 1, 2, 3, 4 the first call takes 1, and erase(1) then takes index 1 of 2, 3, 4,
        // which is 3.
        taken = static_cast<Counted*>(container.pop_front());
        erased = static_cast<Counted*>(container.erase(1));
        EXPECT_EQ(taken->id, 1);
        EXPECT_EQ(erased->id, 3);
        ASSERT_EQ(container.size(), 2u);
        EXPECT_EQ(container.at(0)->id, 2);
        EXPECT_EQ(container.at(1)->id, 4);
        EXPECT_EQ(container.front(), container[0]);
    }
    // Leaving the block destroys the container and with it 2 and 4. The two objects taken out are
    // still alive, and deleting them by hand brings the count to 4, which shows that nothing was
    // deleted twice.
    EXPECT_EQ(deleted, 2);
    delete taken;
    delete erased;
    EXPECT_EQ(deleted, 4);
}

TEST(ObjectContainer, OwnershipFollowsTheValueThroughEveryFace) {
    int deleted = 0;
    // This object is on the stack, so a container that deleted it would be wrong. The count of 0
    // after the block shows that the non-owning container left it alone.
    Counted kept(0, deleted);
    {
        NUVASNObjectContainer notOwning(NUV_NOT_OWNING);
        notOwning.push_back(&kept);
    }
    EXPECT_EQ(deleted, 0);
    {
        // Objects are added and the containers destroyed through the base type. Ownership
        // therefore has to work through base pointers, and the base push_back accepts a Counted,
        // which is neither a certificate nor a CRL.
        std::unique_ptr<NUVASNObjectContainer> certificates = std::make_unique<NUVASNCertificateContainer>(NUV_OWNING);
        std::unique_ptr<NUVASNObjectContainer> crls = std::make_unique<NUVASNCRLContainer>(NUV_OWNING);
        certificates->push_back(new Counted(1, deleted));
        crls->push_back(new Counted(2, deleted));
    }
    EXPECT_EQ(deleted, 2);
}

TEST(ObjectContainer, MissingElementsThrow) {
    int deleted = 0;
    NUVASNObjectContainer container(NUV_OWNING);
    container.push_back(new Counted(1, deleted));
    // Runs an action and returns the code of the NUVASNException it throws, or 0 if it throws
    // none, so one comparison covers both a wrong code and a missing exception.
    auto code = [](auto&& action) {
        try {
            action();
        } catch (const NUVASNException& e) {
            return e.getError();
        }
        return 0;
    };
    // The container holds one element at index 0, so index 1 is the first position past the end.
    EXPECT_EQ(code([&] { container[1]; }), NUVASN_ERR_NO_ELEMENT);
    EXPECT_EQ(code([&] { container.erase(1); }), NUVASN_ERR_NO_ELEMENT);
    EXPECT_EQ(code([&] { container.push_back(nullptr); }), NUVASN_ERR_NOT_ALLOWED);
    // Takes out and deletes the single element, which leaves the container empty for the two
    // checks that follow.
    delete container.pop_front();
    EXPECT_EQ(code([&] { container.front(); }), NUVASN_ERR_NO_ELEMENT);
    EXPECT_EQ(code([&] { container.pop_front(); }), NUVASN_ERR_NO_ELEMENT);
    // The one deletion is the one made by hand above, so none of the refused calls destroyed an
    // element.
    EXPECT_EQ(deleted, 1);
}

}  // namespace
