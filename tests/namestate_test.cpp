// Name constraints: the matchers of each name form, the subtree sets of a
// name-constraint state as they narrow and grow, and the checks a
// certificate's names and NameConstraints go through.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvnameconstraints.h"
#include "nuvnamestate.h"
#include "nuvnamestateimpl.h"
#include "nuvvalerrors.h"
#include "support/testchain.h"
#include "support/testgeneralname.h"
#include "support/testname.h"
#include "x509/nuvasnxnameconstraints.h"

namespace {

using Bytes = TestDer::Bytes;
using GN = TestGeneralName;

// ASN.1 tags of the string types. They let the tests write the same text as different types and
// see which comparisons depend on the type.
constexpr unsigned char kUtf8 = 0x0C;
constexpr unsigned char kPrintable = 0x13;
constexpr unsigned char kTeletex = 0x14;
constexpr unsigned char kIa5 = 0x16;
constexpr unsigned char kBmp = 0x1E;

// A mailbox local part that is not ASCII.
constexpr const char* kUtf8Local = "\xE7\x94\xA8\xE6\x88\xB7";

using namespace std::string_literals;

Bytes email(const std::string& text) { return GN::email(text).der(); }
Bytes dns(const std::string& text) { return GN::dns(text).der(); }
Bytes uri(const std::string& text) { return GN::uri(text).der(); }
Bytes dir(const TestName& name) { return GN::dirName(name).der(); }
Bytes dirDer(const Bytes& name) { return TestDer::tlv(0xA4, name); }
Bytes ipBytes(const Bytes& octets) { return GN::ip(octets).der(); }
Bytes otherName() { return GN::otherName("1.2.3.4", TestDer::text(kUtf8, "x")).der(); }
Bytes smtp(const std::string& mailbox) { return GN::smtpUtf8Mailbox(mailbox).der(); }
Bytes registeredId() {
    Bytes oid = TestDer::oid("1.2.3.4");
    oid[0] = 0x88;
    return oid;
}

// An address in text, 4 or 16 octets.
Bytes octets(const char* text) {
    unsigned char out[16];
    if (inet_pton(AF_INET, text, out) == 1) return Bytes(out, out + 4);
    EXPECT_EQ(inet_pton(AF_INET6, text, out), 1) << text;
    return Bytes(out, out + 16);
}
Bytes ip(const char* address) { return ipBytes(octets(address)); }
Bytes ip(const char* address, const char* mask) { return ipBytes(TestDer::cat({octets(address), octets(mask)})); }

// Distinguished names element by element, for multi-valued RDNs.
Bytes atv(const char* type, unsigned char tag, const std::string& value) {
    return TestDer::sequence({TestDer::oid(type), TestDer::text(tag, value)});
}
// 0x31 is the tag of a SET. The members are written in the order given and not sorted here, so a
// test can encode the same RDN in two orders.
Bytes rdn(const std::vector<Bytes>& attributes) { return TestDer::tlv(0x31, TestDer::cat(attributes)); }

// Builds the object by running the DER through the library's own decoder, so the tests work on
// names and subtrees in the state in which decoding leaves them. The caller owns the result.
template <class T>
std::unique_ptr<T> decoded(const Bytes& der) {
    auto out = std::make_unique<T>(0);
    NUVASNUtility::setDEREncoding(NUVBuffer(der), *out);
    return out;
}
std::unique_ptr<NUVASNGeneralName> name(const Bytes& der) { return decoded<NUVASNGeneralName>(der); }

// BaseDistance under its implicit tag.
Bytes distance(unsigned char tag, long value) {
    // Encodes an ordinary INTEGER and replaces its tag octet. For example, a minimum of 1 goes
    // from 02 01 01 to 80 01 01.
    Bytes encoded = TestDer::integer(value);
    encoded[0] = tag;
    return encoded;
}
// A bound that is not passed is left out of the encoding, while a passed 0 is written out. The two
// differ in bytes even for the minimum, where 0 is the default, and the validation test relies on
// being able to produce both.
Bytes subtree(const Bytes& base, std::optional<long> minimum = {}, std::optional<long> maximum = {}) {
    std::vector<Bytes> parts{base};
    if (minimum) parts.push_back(distance(0x80, *minimum));
    if (maximum) parts.push_back(distance(0x81, *maximum));
    return TestDer::sequence(parts);
}
// Each base becomes a subtree without bounds. The order and any duplicates in the list are passed
// on, so the state under test is what has to deal with them.
std::unique_ptr<NUVNameState::Subtrees> subtrees(const std::vector<Bytes>& bases) {
    std::vector<Bytes> list;
    for (const Bytes& base : bases) list.push_back(subtree(base));
    return decoded<NUVNameState::Subtrees>(TestDer::sequence(list));
}

// A state whose permitted sets are narrowed by `permitted` (all universal
// when it is empty) or whose excluded sets hold `excluded`.
std::unique_ptr<NUVNameState> permittedState(const std::vector<Bytes>& permitted) {
    // Starts from universal because narrowing can only take names away. An empty list is skipped,
    // leaving a state that permits every name, which the enforcement table uses to say that there
    // is no permitted constraint.
    auto state = std::make_unique<NUVNameState>(true);
    if (!permitted.empty()) state->intersectWith(*subtrees(permitted));
    return state;
}
std::unique_ptr<NUVNameState> excludedState(const std::vector<Bytes>& excluded) {
    // Starts from empty because union can only add. Skipping an empty list leaves a state without
    // constraints, which excludes nothing.
    auto state = std::make_unique<NUVNameState>(false);
    if (!excluded.empty()) state->unionWith(*subtrees(excluded));
    return state;
}

// The encodings of the subtrees a set holds.
std::set<Bytes> recorded(const NUVNameState& state, int form) {
    // Comparing DER keeps spelling visible: "example.com" and "EXAMPLE.com" admit the same names
    // but are different bytes, so a test can tell which of the two the state kept. Using std::set
    // makes the order in which the state holds them irrelevant.
    std::set<Bytes> out;
    for (const NUVASNGeneralName* base : state.subtreeSet(form))
        out.insert(NUVASNUtility::getDEREncoding(*base).bytes());
    return out;
}

// Checks type, code and text together. ADD_FAILURE records a failure without throwing, so it is
// not swallowed by the catch below it. An exception of an unrelated type is not caught here and
// fails the test by leaving it.
void expectValError(const std::function<void()>& action, int code, const char* message) {
    try {
        action();
        ADD_FAILURE() << "no exception";
    } catch (const NUVVALException& e) {
        EXPECT_EQ(e.getError(), code);
        EXPECT_STREQ(e.getMessage().c_str(), message);
    }
}

// The texts are compared character by character with what the library throws. The first is about
// the certificate's address, the next two about the constraint, and which one arrives shows which
// check came first.
constexpr const char* kNameSize = "IPAddress size must be 4 (IPv4) or 16 (IPv6).";
constexpr const char* kSubtreeSize = "IPAddress and mask size must be 8 (IPv4) or 32 (IPv6).";
constexpr const char* kMaskShape = "IPAddress mask must be a contiguous prefix.";
constexpr const char* kUnknownForm = "Unknown NUVASNGeneralName constraint type.";

// within: a permitted subtree admits the name, as the matchers find. An
// excluded subtree catches what it admits and, with `caughtAnyway`, a name
// it does not admit but a relying party could take for one it does.
struct MatchCase {
    const char* label;
    Bytes name;
    Bytes constraint;
    bool within;
    bool caughtAnyway = false;
};

std::vector<MatchCase> matchCases() {
    const TestName cUsOX{{"C", "US"}, {"O", "X"}};
    const Bytes ab = rdn({atv("O", kUtf8, "a"), atv("OU", kUtf8, "b")});
    const Bytes ba = rdn({atv("OU", kUtf8, "b"), atv("O", kUtf8, "a")});
    const Bytes us = rdn({atv("C", kPrintable, "US")});
    return {
        {"rfc822 host", email("user@example.com"), email("example.com"), true},
        {"rfc822 host in any case", email("USER@Example.COM"), email("eXample.com"), true},
        {"rfc822 host, subdomain", email("user@mail.example.com"), email("example.com"), false},
        {"rfc822 domain's trailing dot", email("a@Evil.com."), email("evil.com"), true},
        {"rfc822 subtree's trailing dot", email("a@evil.com"), email("evil.com."), true},
        {"rfc822 quoted at sign", email("\"a@b\"@example.com"), email("example.com"), true},
        {"rfc822 domain, subdomain", email("user@mail.example.com"), email(".example.com"), true},
        {"rfc822 domain, deeper", email("user@a.b.example.com"), email(".EXAMPLE.com"), true},
        {"rfc822 domain, itself", email("user@example.com"), email(".example.com"), false},
        {"rfc822 mailbox, host in any case", email("user@Example.COM"), email("user@example.com"), true},
        {"rfc822 mailbox, local part as written", email("User@example.com"), email("User@EXAMPLE.com"), true},
        {"rfc822 mailbox, local part in other case", email("User@example.com"), email("user@example.com"), false,
         true},
        {"rfc822 mailbox, quoted local part in other case", email("\"A b\"@example.com"),
         email("\"a b\"@example.com"), false, true},
        {"rfc822 other mailbox", email("other@example.com"), email("user@example.com"), false},
        {"rfc822 mailbox, trailing dot", email("a@example.com."), email("a@example.com"), true},
        {"rfc822 empty constraint", email("user@example.com"), email(""), false},

        {"dns itself", dns("example.com"), dns("example.com"), true},
        {"dns in any case", dns("WWW.Example.COM"), dns("example.COM"), true},
        {"dns deeper", dns("a.b.example.com"), dns("example.com"), true},
        {"dns without label boundary", dns("badexample.com"), dns("example.com"), false},
        {"dns last label", dns("com"), dns("example.com"), false},
        {"dns leading dot, a name below", dns("www.example.com"), dns(".example.com"), false, true},
        {"dns leading dot, deeper, any case", dns("a.b.Example.com"), dns(".EXAMPLE.com"), false, true},
        {"dns leading dot, trailing dots", dns("www.example.com."), dns(".example.com."), false, true},
        {"dns leading dot, the domain itself", dns("example.com"), dns(".example.com"), false},
        {"dns leading dot, no label boundary", dns("badexample.com"), dns(".example.com"), false},
        {"dns trailing dot", dns("www.evil.com."), dns("evil.com"), true},
        {"dns trailing dot, itself", dns("evil.com."), dns("EVIL.com"), true},
        {"dns subtree's trailing dot", dns("www.evil.com"), dns("evil.com."), true},
        {"dns trailing dot, no label boundary", dns("xevil.com."), dns("evil.com"), false},
        {"dns wildcard within", dns("*.evil.com"), dns("evil.com"), true},
        {"dns wildcard is text to a wildcard", dns("*.evil.com"), dns("*.evil.com"), true},
        {"dns wildcard elsewhere", dns("*.good.com"), dns("evil.com"), false},
        {"dns empty constraint is the root", dns("example.com"), dns(""), true},
        {"dns empty constraint, trailing dot", dns("a."), dns(""), true},
        {"dns lone dot constraint is the root", dns("a"), dns("."), true},

        {"dn same", dir(cUsOX), dir(cUsOX), true},
        {"dn below", dir({{"C", "US"}, {"O", "X"}, {"CN", "y"}}), dir(cUsOX), true},
        {"dn shorter", dir({{"C", "US"}}), dir(cUsOX), false},
        {"dn other order", dir({{"O", "X"}, {"C", "US"}}), dir(cUsOX), false},
        {"dn by the name comparison", dir({{"C", "US"}, {"O", "  x "}, {"CN", "y"}}), dir(cUsOX), true},
        {"dn rdn members in any order", dirDer(TestDer::sequence({us, ab})), dirDer(TestDer::sequence({us, ba})),
         true},
        {"dn empty constraint", dir(cUsOX), dir({}), true},

        {"uri host", uri("http://example.com/path"), uri("example.com"), true},
        {"uri scheme, port, case", uri("ftp://EXAMPLE.com:8021/a/b"), uri("example.COM"), true},
        {"uri subdomain, host constraint", uri("http://www.example.com/"), uri("example.com"), false},
        {"uri subdomain, domain constraint", uri("http://www.example.com/"), uri(".example.com"), true},
        {"uri host, domain constraint", uri("http://example.com/"), uri(".example.com"), false},
        {"uri user information", uri("http://user:pw@example.com/"), uri("example.com"), true},
        {"uri user information naming a host", uri("http://example.com@evil.org/"), uri("example.com"), false},
        {"uri host after user information", uri("http://example.com@evil.org/"), uri("evil.org"), true},
        {"uri query", uri("http://example.com?next=http://evil.org/"), uri("example.com"), true},
        {"uri query is no host", uri("http://example.com?next=http://evil.org/"), uri("evil.org"), false},
        {"uri fragment", uri("http://example.com#top"), uri("example.com"), true},
        {"uri ipv6 literal", uri("http://[2001:db8::1]:8080/"), uri("[2001:db8::1]"), true},
        {"uri ipv6 literal is one host", uri("http://[2001:db8::1]/"), uri("[2001"), false},
        {"uri trailing dot", uri("https://evil.com./"), uri("evil.com"), true},
        {"uri trailing dot, port", uri("https://www.evil.com.:443/"), uri(".evil.com"), true},
        {"uri subtree's trailing dot", uri("https://evil.com/"), uri("evil.com."), true},
        {"uri backslash ends the authority", uri("https://evil.com\\@good.com/"), uri("evil.com"), true},
        {"uri backslash, no host after it", uri("https://evil.com\\@good.com/"), uri("good.com"), false},

        {"ipv4 in network", ip("10.1.2.3"), ip("10.0.0.0", "255.0.0.0"), true},
        {"ipv4-mapped in ipv4 network", ip("::ffff:10.1.2.3"), ip("10.0.0.0", "255.0.0.0"), false, true},
        {"ipv4-mapped in ipv4 every address", ip("::ffff:1.2.3.4"), ip("0.0.0.0", "0.0.0.0"), false, true},
        {"ipv4 outside", ip("11.0.0.1"), ip("10.0.0.0", "255.0.0.0"), false},
        {"ipv4 network address unmasked", ip("10.1.2.3"), ip("10.0.0.1", "255.0.0.0"), true},
        {"ipv4 host", ip("192.0.2.7"), ip("192.0.2.7", "255.255.255.255"), true},
        {"ipv4 every address", ip("203.0.113.9"), ip("0.0.0.0", "0.0.0.0"), true},
        {"ipv6 outside ipv4 every address", ip("2001:db8::1"), ip("0.0.0.0", "0.0.0.0"), false},
        {"ipv6 in network", ip("2001:db8::1"), ip("2001:db8::", "ffff:ffff::"), true},
        {"ipv6 outside", ip("2001:db9::1"), ip("2001:db8::", "ffff:ffff::"), false},
        {"ipv6 network address unmasked", ip("2001:db8::1"), ip("2001:db8::ff", "ffff:ffff::"), true},
        {"ipv4 in ipv4-mapped network", ip("10.9.9.9"), ip("::ffff:10.0.0.0", "ffff:ffff:ffff:ffff:ffff:ffff:ff00:0"),
         false, true},
        {"ipv4 in ipv6 every address", ip("10.0.0.1"), ip("::", "::"), false, true},
        {"ipv4-mapped in ipv6 every address", ip("::ffff:10.0.0.1"), ip("::", "::"), true},
    };
}

}  // namespace

TEST(NameState, BuiltUniversalOrEmpty) {
    // A universal set answers both questions with yes and an empty one with no. Universal is a
    // value of its own and not a list holding everything, which is why the two must be told apart
    // before any subtree has been recorded.
    NUVNameState universal(true), empty(false);
    EXPECT_TRUE(universal.haveConstraints());
    EXPECT_TRUE(universal.unboundedConstraints());
    EXPECT_FALSE(empty.haveConstraints());
    EXPECT_FALSE(empty.unboundedConstraints());
    const auto host = name(dns("example.com"));
    EXPECT_TRUE(universal.isPermitted(*host));
    EXPECT_FALSE(empty.isPermitted(*host));
    // A universal set does not count as an exclusion. Reading "stands for all names" literally
    // here would make the state exclude whatever it is asked about.
    EXPECT_FALSE(universal.isExcluded(*host));
}

// The one-subtree matchers and a permitted state holding that subtree must
// agree: the state searches its index, the matcher compares the pair. An
// excluded state catches at least as much.
TEST(NameState, MatchersAndTheStateAgree) {
    for (const MatchCase& c : matchCases()) {
        SCOPED_TRACE(c.label);
        const auto n = name(c.name);
        const auto constraint = name(c.constraint);
        EXPECT_EQ(NUVNameState::patternMatches(*n, *constraint), c.within);
        EXPECT_EQ(permittedState({c.constraint})->isPermitted(*n), c.within);
        EXPECT_EQ(excludedState({c.constraint})->isExcluded(*n), c.within || c.caughtAnyway);
    }
}

// A name its form's rules cannot read fails under any subtree of its form,
// permitted or excluded, and passes where no subtree of its form is
// recorded: different software reads such names differently (a NUL ends a
// C string, '%' escapes decode, a second at sign splits elsewhere), so no
// subtree can vouch for one.
TEST(NameState, NamesNoRuleCanReadFailUnderAnySubtreeOfTheirForm) {
    // The s suffix on the literals below matters. "evil.com\0.good.com"s keeps its 18 characters,
    // whereas a plain literal would be cut to "evil.com" when turned into a std::string, and the
    // case would test an ordinary name.
    const Bytes good = dns("good.com");
    const Bytes evil = dns("evil.com");
    const struct {
        const char* label;
        Bytes name;
        Bytes subtree;
    } cases[] = {
        {"uri without scheme", uri("example.com"), uri("example.com")},
        {"uri without authority", uri("urn:example.com"), uri("example.com")},
        {"uri empty authority", uri("http:///path"), uri("example.com")},
        {"uri one slash", uri("http:/example.com"), uri("example.com")},
        {"uri mailto", uri("mailto:user@example.com"), uri(".example.com")},
        {"uri only user information", uri("http://user@"), uri("example.com")},
        {"uri open ip literal", uri("http://[2001:db8::1"), uri("example.com")},
        {"uri scheme with digit first", uri("1http://example.com"), uri("example.com")},
        {"uri percent escape", uri("https://%65vil.com/"), uri("evil.com")},
        {"uri embedded nul", uri("https://evil.com\0.good.com/"s), uri(".good.com")},
        {"uri white space", uri("https://evil.com /"), uri("evil.com")},
        {"uri tab", uri("https://ev\til.com/"), uri("evil.com")},
        {"uri underscore", uri("https://ev_il.com/"), uri("evil.com")},
        {"uri empty label", uri("https://www..evil.com/"), uri(".evil.com")},
        {"uri lone dot", uri("https://./"), uri("evil.com")},
        {"uri ip literal with zone", uri("https://[fe80::1%25eth0]/"), uri("[fe80::1]")},
        {"uri backslash first", uri("https://\\evil.com/"), uri("evil.com")},

        {"dns embedded nul", dns("evil.com\0.good.com"s), good},
        {"dns trailing nul", dns("www.evil.com\0"s), evil},
        {"dns empty", dns(""), dns("")},
        {"dns lone dot", dns("."), dns("")},
        {"dns two trailing dots", dns("www.evil.com.."), evil},
        {"dns empty label", dns("a..evil.com"), evil},
        {"dns leading dot", dns(".evil.com"), dns(".evil.com")},
        {"dns underscore", dns("ev_il.com"), dns("ev_il.com")},
        {"dns white space", dns("www.evil.com "), evil},
        {"dns star inside a label", dns("w*.evil.com"), evil},
        {"dns star below the first label", dns("www.*.evil.com"), evil},
        {"dns two stars", dns("*.*.evil.com"), evil},
        {"dns star alone", dns("*"), dns("")},
        {"dns star with dot alone", dns("*."), dns("")},

        {"rfc822 two at signs, last in the subtree", email("a@evil.com@good.com"), email("good.com")},
        {"rfc822 two at signs, first in the subtree", email("a@evil.com@good.com"), email("evil.com")},
        {"rfc822 two at signs, mailbox subtree", email("a@b@example.com"), email("a@b@example.com")},
        {"rfc822 without at sign", email("example.com"), email("example.com")},
        {"rfc822 at sign first", email("@example.com"), email("example.com")},
        {"rfc822 at sign last", email("example.com@"), email("example.com")},
        {"rfc822 domain of a dot", email("a@."), email("")},
        {"rfc822 open quote", email("\"a@example.com"), email("example.com")},
        {"rfc822 embedded nul", email("a@evil.com\0.good.com"s), email(".good.com")},
        {"rfc822 nul in the local part", email("a\0@good.com"s), email("good.com")},
        {"rfc822 empty label", email("a@www..evil.com"), email(".evil.com")},
    };
    // A valid subtree of a form that none of the rows uses. It separates "this name is bad" from
    // "this name is constrained".
    const Bytes otherForm = ip("10.0.0.0", "255.0.0.0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto n = name(c.name);
        EXPECT_FALSE(NUVNameState::patternMatches(*n, *name(c.subtree)));
        EXPECT_FALSE(permittedState({c.subtree})->isPermitted(*n));
        EXPECT_TRUE(excludedState({c.subtree})->isExcluded(*n));
        // With nothing but an IP subtree recorded, the same names pass in both states. So the
        // strict handling starts with the first subtree of the name's own form and not with the
        // first constraint of whatever form.
        EXPECT_TRUE(permittedState({otherForm})->isPermitted(*n));
        EXPECT_FALSE(excludedState({otherForm})->isExcluded(*n));
    }
}

// An excluded set catches every name a relying party could take a name
// for: a TLS client matches a wildcard to any name one label below, and a
// directory string reads the same whatever its string type, case or
// spacing. A permitted set still requires the name itself to lie within.
TEST(NameState, ExclusionsCatchWhatANameCanStandFor) {
    const auto bmp = [](std::string_view text) {
        std::string out;
        for (char c : text) out += "\0"s + c;
        return out;
    };
    const auto cn = [](unsigned char tag, const std::string& value) {
        return dirDer(TestDer::sequence({rdn({atv("O", kUtf8, "Test")}), rdn({atv("CN", tag, value)})}));
    };
    const auto dc = [](const std::string& second) {
        return dirDer(TestDer::sequence({rdn({atv("DC", kIa5, "com")}), rdn({atv("DC", kIa5, second)})}));
    };
    const Bytes cnEE = cn(kUtf8, "EE");
    const struct {
        const char* label;
        Bytes name;
        std::vector<Bytes> subtrees;
        bool permitted;
        bool excluded;
    } cases[] = {
        {"wildcard standing for the subtree", dns("*.evil.com"), {dns("www.evil.com")}, false, true},
        {"wildcard, subtree in any case", dns("*.EVIL.com"), {dns("WWW.evil.COM")}, false, true},
        {"wildcard, subtree deeper below", dns("*.evil.com"), {dns("a.b.evil.com")}, false, true},
        {"wildcard, subtree with trailing dot", dns("*.evil.com."), {dns("www.evil.com.")}, false, true},
        {"wildcard, subtree holding its domain", dns("*.evil.com"), {dns("evil.com")}, true, true},
        {"wildcard, subtree higher up", dns("*.www.evil.com"), {dns("com")}, true, true},
        {"wildcard, subtree not at a label", dns("*.evil.com"), {dns("xevil.com")}, false, false},
        {"wildcard, subtree only ending alike", dns("*.evil.com"), {dns("www.notevil.com")}, false, false},
        {"wildcard, subtree elsewhere", dns("*.evil.com"), {dns("www.evil.org")}, false, false},
        {"wildcard, leading-dot subtree", dns("*.evil.com"), {dns(".evil.com")}, false, true},
        {"wildcard, leading-dot subtree below", dns("*.com"), {dns(".evil.com")}, false, true},
        {"wildcard among subtrees", dns("*.evil.com"), {dns(".evil.com"), dns("evil.comx"), dns("a.evil.com")}, false,
         true},
        {"wildcard among subtrees, none below", dns("*.evil.com"),
         {dns(".notevil.com"), dns("evil.co"), dns("xevil.com")}, false, false},
        {"plain name above the subtree", dns("evil.com"), {dns("www.evil.com")}, false, false},

        {"dn bmp string", cn(kBmp, bmp("EE")), {cnEE}, false, true},
        {"dn teletex string, spacing", cn(kTeletex, "  ee "), {cnEE}, false, true},
        {"dn ia5 string", cn(kIa5, "Ee"), {cnEE}, false, true},
        {"dn printable string", cn(kPrintable, "e  E"), {cn(kUtf8, "E E")}, true, true},
        {"dn bmp string, other value", cn(kBmp, bmp("EF")), {cnEE}, false, false},
        {"dn ia5 in other case", dc("EVIL"), {dc("evil")}, false, true},
        {"dn ia5 below the subtree", dirDer(TestDer::sequence({rdn({atv("DC", kIa5, "COM")}),
                                                                rdn({atv("DC", kIa5, "Evil")}),
                                                                rdn({atv("CN", kUtf8, "www")})})),
         {dc("evil")}, false, true},
        {"dn ia5 same bytes", dc("evil"), {dc("evil")}, true, true},
        {"dn ia5 other value", dc("EVIL1"), {dc("evil")}, false, false},
        {"dn multi-valued rdn, mixed types",
         dirDer(TestDer::sequence({rdn({atv("CN", kBmp, bmp("ee")), atv("O", kIa5, "X")})})),
         {dirDer(TestDer::sequence({rdn({atv("O", kPrintable, "x"), atv("CN", kUtf8, "EE")})}))}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto n = name(c.name);
        EXPECT_EQ(permittedState(c.subtrees)->isPermitted(*n), c.permitted);
        EXPECT_EQ(excludedState(c.subtrees)->isExcluded(*n), c.excluded);
        if (c.subtrees.size() == 1) {
            EXPECT_EQ(NUVNameState::patternMatches(*n, *name(c.subtrees[0])), c.permitted);
        }
    }
}

TEST(NameState, PatternAndCaseFreeComparison) {
    // The length comes from strlen, so the terminating NUL is not part of the buffer and view("")
    // has length 0.
    const auto view = [](const char* text) {
        return NUVASNCBuffer(reinterpret_cast<const unsigned char*>(text), static_cast<uint32_t>(std::strlen(text)));
    };
    // The name comes first and the pattern second. A pattern with a leading dot needs at least one
    // character in front of it, so "a.Example.com" matches ".example.COM" and the next line's
    // ".example.com" does not match itself.
    EXPECT_TRUE(NUVNameState::matchPattern(view("a.Example.com"), view(".example.COM")));
    EXPECT_FALSE(NUVNameState::matchPattern(view(".example.com"), view(".example.com")));
    EXPECT_TRUE(NUVNameState::matchPattern(view("example.com"), view("EXAMPLE.com")));
    // Without a leading dot the pattern must equal the whole name. Comparing just the ending would
    // accept "xexample.com".
    EXPECT_FALSE(NUVNameState::matchPattern(view("xexample.com"), view("example.com")));
    EXPECT_TRUE(NUVNameState::matchPattern(view(""), view("")));
    // "[" is 0x5B and "{" is 0x7B. They differ in the same bit, 0x20, that separates upper from
    // lower case, so a comparison that ignores this bit for every character would take them as
    // equal. Length 3 covers the letters alone, length 4 adds this pair.
    const auto* a = reinterpret_cast<const unsigned char*>("aBc[");
    const auto* b = reinterpret_cast<const unsigned char*>("AbC{");
    EXPECT_TRUE(NUVNameState::strnIA5cmp(a, b, 3));
    EXPECT_FALSE(NUVNameState::strnIA5cmp(a, b, 4));  // only letters change case
    // With length 0 there is nothing to compare, so null pointers must be accepted and count as
    // equal.
    EXPECT_TRUE(NUVNameState::strnIA5cmp(nullptr, nullptr, 0));
}

// With several subtrees the state finds the one that holds the name, also
// when a longer subtree ending the name does not bound it at a label.
TEST(NameState, SetOfManySubtreesFindsTheOneThatHolds) {
    const struct {
        const char* label;
        std::vector<Bytes> subtrees;
        Bytes name;
        bool permitted;
    } cases[] = {
        {"dns shorter subtree at a label", {dns("zz.w.example.com"), dns("w.example.com"), dns("example.com")},
         dns("www.example.com"), true},
        {"dns no subtree at a label", {dns("zz.w.example.com"), dns("w.example.com"), dns("ample.com")},
         dns("www.example.com"), false},
        {"rfc822 mailbox among domains", {email(".example.org"), email("b@example.com"), email(".b.example.com")},
         email("b@EXAMPLE.com"), true},
        {"rfc822 domain among mailboxes", {email("a@x.example.com"), email(".example.com"), email("z@y.example.com")},
         email("q@x.example.com"), true},
        {"rfc822 host is not a domain", {email(".example.com"), email("mail.example.org")}, email("q@example.com"),
         false},
        {"uri among many", {uri("a.example.com"), uri(".example.org"), uri("example.com")},
         uri("https://x@www.example.org:1/"), true},
        {"dn among many", {dir({{"C", "US"}, {"O", "A"}}), dir({{"C", "US"}, {"O", "B"}}), dir({{"C", "DE"}})},
         dir({{"C", "US"}, {"O", "B"}, {"CN", "n"}}), true},
        {"dn none is a prefix", {dir({{"C", "US"}, {"O", "A"}}), dir({{"C", "US"}, {"O", "B"}, {"OU", "u"}})},
         dir({{"C", "US"}, {"O", "B"}, {"CN", "n"}}), false},
        {"ip among networks",
         {ip("10.0.0.0", "255.0.0.0"), ip("192.0.2.0", "255.255.255.0"), ip("2001:db8::", "ffff::")},
         ip("192.0.2.200"), true},
        {"ip outside every network", {ip("10.0.0.0", "255.0.0.0"), ip("192.0.2.0", "255.255.255.0")},
         ip("192.0.3.1"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto n = name(c.name);
        EXPECT_EQ(permittedState(c.subtrees)->isPermitted(*n), c.permitted);
        EXPECT_EQ(excludedState(c.subtrees)->isExcluded(*n), c.permitted);
    }
}

TEST(NameState, MalformedAddressesAndUnhandledFormsThrow) {
    // The first row has two faults, a name of 5 octets and a constraint of 3. Expecting the
    // message about the name fixes the order of the checks. The rows with 4 and 16 octets have
    // valid addresses as constraints, but the mask is missing.
    const struct {
        const char* label;
        Bytes name;
        Bytes constraint;
        int code;
        const char* message;
    } cases[] = {
        {"name of 5 octets, read first", ipBytes({10, 0, 0, 1, 0}), ipBytes({10, 0, 0}),
         NUVVAL_ERR_BAD_IPADDRESS_LENGTH, kNameSize},
        {"empty name", ipBytes({}), ip("10.0.0.0", "255.0.0.0"), NUVVAL_ERR_BAD_IPADDRESS_LENGTH, kNameSize},
        {"constraint of 4 octets", ip("10.0.0.1"), ip("10.0.0.0"), NUVVAL_ERR_BAD_IPADDRESS_LENGTH, kSubtreeSize},
        {"constraint of 16 octets", ip("10.0.0.1"), ip("2001:db8::"), NUVVAL_ERR_BAD_IPADDRESS_LENGTH, kSubtreeSize},
        {"mask with a gap", ip("10.0.0.1"), ip("10.0.0.0", "255.0.255.0"), NUVVAL_ERR_BAD_IPADDRESS_LENGTH, kMaskShape},
        {"ipv6 mask with a gap", ip("2001:db8::1"), ip("2001:db8::", "ffff:0:ffff::"), NUVVAL_ERR_BAD_IPADDRESS_LENGTH,
         kMaskShape},
        {"otherName constraint", otherName(), otherName(), NUVVAL_ERR_UNHANDLED_NAME_FORM, kUnknownForm},
        {"registeredID constraint", registeredId(), registeredId(), NUVVAL_ERR_UNHANDLED_NAME_FORM, kUnknownForm},
    };
    // Unlike an unreadable dns, uri or mail name, these faults are not turned into an answer. They
    // leave as exceptions, and callers of the three functions have to be ready for them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto n = name(c.name);
        const auto constraint = name(c.constraint);
        // The lambdas build the state and query it, so the row passes whether the constraint is
        // refused while it is being recorded or when the name is looked up. A union with a
        // registeredID subtree, for one, throws already while recording.
        expectValError([&] { NUVNameState::patternMatches(*n, *constraint); }, c.code, c.message);
        expectValError([&] { permittedState({c.constraint})->isPermitted(*n); }, c.code, c.message);
        expectValError([&] { excludedState({c.constraint})->isExcluded(*n); }, c.code, c.message);
    }
}

// A name of a form without subtrees is never constrained, whatever other
// forms hold.
TEST(NameState, FormsWithoutSubtreesPass) {
    // The permitted state has dns subtrees only. The names tested against it are of four other
    // forms and pass, including a mail address at a domain that the dns subtree does not cover.
    const auto permitted = permittedState({dns("example.com")});
    const auto excluded = excludedState({dns("example.com"), email("example.com")});
    // otherName and registeredID throw as constraints but are harmless as names. A certificate
    // that carries them is not refused for that alone.
    for (const Bytes& der : {otherName(), registeredId(), email("a@evil.org"), uri("http://evil.org/")}) {
        const auto n = name(der);
        EXPECT_TRUE(permitted->isPermitted(*n));
    }
    // The uri names example.com, which is excluded as a dns and as an rfc822 subtree. It still
    // passes, since a subtree speaks for its own form and is not applied to a host found in
    // another one.
    for (const Bytes& der : {otherName(), registeredId(), uri("http://example.com/")})
        EXPECT_FALSE(excluded->isExcluded(*name(der)));
}

// An SmtpUTF8Mailbox meets the rfc822Name subtrees as its mailbox. One no
// rule can read, a domain that is not ASCII included (it is not converted
// to A-labels), lies within no permitted subtree and under every excluded
// one. Other otherNames, and mailboxes where no rfc822Name subtree is
// recorded, stay unconstrained.
TEST(NameState, SmtpUtf8MailboxesMeetRfc822NameSubtrees) {
    const std::string local = kUtf8Local;
    const Bytes host = email("example.com");
    const Bytes unreadable = TestDer::tlv(TestDer::context(0, true), TestDer::integer(1));
    const struct {
        const char* label;
        Bytes name;
        Bytes subtree;
        bool permitted;
        bool excluded;
    } cases[] = {
        {"ascii mailbox at the host", smtp("user@example.com"), host, true, true},
        {"utf-8 local part at the host, any case", smtp(local + "@Example.COM"), host, true, true},
        {"utf-8 local part elsewhere", smtp(local + "@evil.org"), host, false, false},
        {"below a domain subtree", smtp(local + "@mail.example.com"), email(".example.com"), true, true},
        {"the domain of a domain subtree", smtp(local + "@example.com"), email(".example.com"), false, false},
        {"mailbox subtree, local part as written", smtp("Ab@EXAMPLE.com"), email("Ab@example.com"), true, true},
        {"mailbox subtree, local part in other case", smtp("ab@example.com"), email("Ab@example.com"), false, true},
        {"domain not ascii", smtp(local + "@\xC3\xA9xample.com"), host, false, true},
        {"domain not ascii, elsewhere", smtp("a@\xC3\xA9vil.org"), host, false, true},
        {"no at sign", smtp("example.com"), host, false, true},
        {"value not a UTF8String", GN::otherName("1.3.6.1.5.5.7.8.9", TestDer::text(kIa5, "a@example.com")).der(),
         host, false, true},
        {"value not a string", GN::otherName("1.3.6.1.5.5.7.8.9", TestDer::integer(7)).der(), host, false, true},
        {"otherName that cannot be read", unreadable, host, false, true},
        {"other type", GN::otherName("1.2.3.4", TestDer::text(kUtf8, "a@evil.org")).der(), email("evil.org"), true,
         false},
        {"no rfc822Name subtree", smtp(local + "@evil.org"), dns("evil.org"), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto n = name(c.name);
        const auto subtree = name(c.subtree);
        EXPECT_EQ(permittedState({c.subtree})->isPermitted(*n), c.permitted);
        EXPECT_EQ(excludedState({c.subtree})->isExcluded(*n), c.excluded);
        if (NUVNameForm::constrainedForm(*n) == subtree->selected()) {
            EXPECT_EQ(NUVNameState::patternMatches(*n, *subtree), c.permitted);
        }
    }
}

// A finite set keeps a recorded subtree only when the new subtrees hold one
// that admits the same names: a broader one removes it, a narrower one
// removes it and is not recorded.
TEST(NameState, NarrowingKeepsOnlyWhatBothAdmit) {
    const TestName cUsOX{{"C", "US"}, {"O", "X"}};
    const Bytes v4Net = ip("10.0.0.0", "255.0.0.0");
    const struct {
        const char* label;
        std::vector<Bytes> recorded;
        std::vector<Bytes> next;
        std::vector<Bytes> kept;
    } cases[] = {
        {"dns same", {dns("example.com")}, {dns("example.com")}, {dns("example.com")}},
        {"dns other case", {dns("example.com")}, {dns("EXAMPLE.com")}, {dns("example.com")}},
        {"dns trailing dot", {dns("example.com")}, {dns("example.com.")}, {dns("example.com")}},
        {"dns broader", {dns("www.example.com")}, {dns("example.com")}, {}},
        {"dns narrower", {dns("example.com")}, {dns("www.example.com")}, {}},
        {"dns both of two", {dns("a.com"), dns("b.com")}, {dns("b.com"), dns("a.com")}, {dns("a.com"), dns("b.com")}},
        {"dns the common one", {dns("a.com"), dns("c.com")}, {dns("b.com"), dns("c.com")}, {dns("c.com")}},
        {"dn same", {dir(cUsOX)}, {dir(cUsOX)}, {dir(cUsOX)}},
        {"dn equal by comparison", {dir(cUsOX)}, {dir({{"C", "us"}, {"O", " X"}})}, {dir(cUsOX)}},
        {"dn narrower", {dir(cUsOX)}, {dir({{"C", "US"}, {"O", "X"}, {"OU", "y"}})}, {}},
        {"rfc822 mailbox, host in other case", {email("a@example.com")}, {email("a@EXAMPLE.com")},
         {email("a@example.com")}},
        {"rfc822 mailbox, local part in other case", {email("a@example.com")}, {email("A@example.com")}, {}},
        {"rfc822 host", {email("example.com")}, {email("example.com")}, {email("example.com")}},
        {"rfc822 domain", {email(".example.com")}, {email(".example.com")}, {email(".example.com")}},
        {"rfc822 host is not the domain", {email("example.com")}, {email(".example.com")}, {}},
        {"rfc822 mailbox within the host", {email("a@example.com")}, {email("example.com")}, {}},
        {"uri host", {uri("example.com")}, {uri("example.com")}, {uri("example.com")}},
        {"uri domain", {uri(".example.com")}, {uri(".EXAMPLE.COM")}, {uri(".example.com")}},
        {"uri domain, trailing dot", {uri(".example.com.")}, {uri(".example.com")}, {uri(".example.com.")}},
        {"uri domain broader", {uri(".www.example.com")}, {uri(".example.com")}, {}},
        {"ip same", {v4Net}, {v4Net}, {v4Net}},
        {"ip unmasked address", {v4Net}, {ip("10.1.2.3", "255.0.0.0")}, {v4Net}},
        {"ip, ipv4-mapped ipv6 is the other family", {v4Net},
         {ip("::ffff:10.0.0.0", "ffff:ffff:ffff:ffff:ffff:ffff:ff00:0")}, {}},
        {"ip narrower", {v4Net}, {ip("10.0.0.0", "255.255.0.0")}, {}},
        {"ip broader", {ip("10.1.0.0", "255.255.0.0")}, {v4Net}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto state = permittedState(c.recorded);
        const int form = name(c.recorded.front())->selected();
        state->intersectWith(*subtrees(c.next));
        EXPECT_EQ(recorded(*state, form), std::set<Bytes>(c.kept.begin(), c.kept.end()));
        EXPECT_FALSE(state->subtreeSet(form).universal);
    }
}

TEST(NameState, NarrowingTouchesOnlyTheFormsNamed) {
    NUVNameState state(true);
    // The dns set is still universal, so the list itself becomes its content, with the repeated
    // subtree held as one.
    state.intersectWith(*subtrees({dns("example.com"), dns("example.com"), dns("example.org")}));
    EXPECT_EQ(recorded(state, NUVASNGeneralName::DNS_NAME), (std::set<Bytes>{dns("example.com"), dns("example.org")}));
    // The new list has no dns subtree. That means it says nothing about dns names, not that it
    // allows none, so the two recorded ones must survive.
    state.intersectWith(*subtrees({email("example.com")}));
    EXPECT_EQ(recorded(state, NUVASNGeneralName::DNS_NAME).size(), 2u);
    // Goes over each form's set: the two forms that were named have become finite, and the others
    // must still be universal.
    for (int form = 0; form < NUVNameState::kForms; ++form)
        EXPECT_EQ(state.subtreeSet(form).universal,
                  form != NUVASNGeneralName::DNS_NAME && form != NUVASNGeneralName::RFC822_NAME);
    EXPECT_FALSE(state.unboundedConstraints());

    // Narrowed to nothing: no name of that form is permitted, others still are.
    state.intersectWith(*subtrees({dns("www.example.com")}));
    EXPECT_TRUE(state.subtreeSet(NUVASNGeneralName::DNS_NAME).isEmpty());
    EXPECT_FALSE(state.isPermitted(*name(dns("www.example.com"))));
    EXPECT_TRUE(state.isPermitted(*name(uri("http://www.example.com/"))));
    // An empty but narrowed set is still a constraint. If it counted as none, a caller that skips
    // its checks when there are no constraints would let every dns name through.
    EXPECT_TRUE(state.haveConstraints());
}

TEST(NameState, UnionRecordsEachSubtreeOnce) {
    NUVNameState excluded(false);
    // Repeats a subtree within one list, and the next call repeats it across lists, as happens
    // when several certificates of a chain exclude the same domain.
    excluded.unionWith(*subtrees({dns("a.com"), dns("a.com"), ip("10.0.0.0", "255.0.0.0")}));
    excluded.unionWith(*subtrees({dns("a.com"), dns("b.com")}));
    EXPECT_EQ(recorded(excluded, NUVASNGeneralName::DNS_NAME), (std::set<Bytes>{dns("a.com"), dns("b.com")}));
    EXPECT_EQ(recorded(excluded, NUVASNGeneralName::IP_ADDRESS).size(), 1u);
    EXPECT_TRUE(excluded.isExcluded(*name(dns("x.b.com"))));  // the index follows the change
    EXPECT_TRUE(excluded.haveConstraints());

    // A universal set stands for every name already.
    NUVNameState permitted(true);
    // Adding to a universal set must not turn it into a finite one. Recording a.com there would
    // shrink what the set stands for, from all names to those of a single domain.
    permitted.unionWith(*subtrees({dns("a.com")}));
    EXPECT_TRUE(permitted.unboundedConstraints());

    // Refused at the time of recording. An exclusion that the state could not apply later is
    // reported instead of being dropped without notice.
    expectValError([&] { excluded.unionWith(*subtrees({registeredId()})); }, NUVVAL_ERR_UNHANDLED_NAME_FORM,
                   kUnknownForm);
}

TEST(NameConstraints, SubtreesOutsideWhatIsHandledAreRefused) {
    // Any minimum other than 0 is refused, including a negative one, and a maximum is refused by
    // being present, even with the value 0. The row with both faults shows that the minimum is
    // reported first.
    const struct {
        const char* label;
        Bytes subtree;
        int status;
    } cases[] = {
        {"every handled form", subtree(dns("a.com")), 0},
        {"minimum 0 written out", subtree(email("a.com"), 0), 0},
        {"minimum 1", subtree(dns("a.com"), 1), NUVVAL_ERR_SUBTREE_MINIMUM},
        {"minimum -1", subtree(dns("a.com"), -1), NUVVAL_ERR_SUBTREE_MINIMUM},
        {"maximum 0", subtree(dns("a.com"), {}, 0), NUVVAL_ERR_SUBTREE_MAXIMUM},
        {"minimum before maximum", subtree(dns("a.com"), 2, 0), NUVVAL_ERR_SUBTREE_MINIMUM},
        {"otherName", subtree(otherName()), NUVVAL_ERR_SUBTREE_NAME_FORM},
        {"registeredID", subtree(registeredId()), NUVVAL_ERR_SUBTREE_NAME_FORM},
    };
    // Placed in front of each row's own subtree, so the check has to walk past four acceptable
    // entries. An implementation that looked at the first element alone would pass the faulty
    // rows.
    const std::vector<Bytes> handled{subtree(email("a@b.com")), subtree(dir({{"C", "US"}})), subtree(uri("b.com")),
                                     subtree(ip("10.0.0.0", "255.0.0.0"))};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<Bytes> list = handled;
        list.push_back(c.subtree);
        EXPECT_EQ(NUVNameConstraints::validateGeneralSubtrees(
                      *decoded<NUVNameState::Subtrees>(TestDer::sequence(list))),
                  c.status);
    }
}

namespace {

std::unique_ptr<NUVASNXNameConstraints> nameConstraints(const std::vector<Bytes>& permitted,
                                                        const std::vector<Bytes>& excluded) {
    // An empty list yields no bytes, so the field is left out entirely instead of being written as
    // an empty list. The tag takes the place of the SEQUENCE tag: context 0 for permitted, context
    // 1 for excluded.
    const auto list = [](int tag, const std::vector<Bytes>& bases) {
        std::vector<Bytes> parts;
        for (const Bytes& base : bases) parts.push_back(subtree(base));
        return bases.empty() ? Bytes{} : TestDer::tlv(TestDer::context(tag, true), TestDer::cat(parts));
    };
    return decoded<NUVASNXNameConstraints>(TestDer::sequence({list(0, permitted), list(1, excluded)}));
}

}  // namespace

TEST(NameConstraints, UpdateFoldsCriticalConstraintsThatPassTheCheck) {
    NUVNameState permitted(true), excluded(false);
    std::vector<unsigned int> checked;
    int answer = 0;
    const NUVNameConstraints::SubtreeCheck check = [&](const NUVNameState::Subtrees& list) {
        checked.push_back(list.size());
        return answer;
    };
    const auto both = nameConstraints({dns("example.com")}, {dns("bad.example.com"), dns("worse.example.com")});

    // Null means that the certificate has no NameConstraints. That is accepted even with the
    // critical flag false, so the null test must come before the critical test.
    EXPECT_EQ(NUVNameConstraints::updateNameConstraintsState(nullptr, false, permitted, excluded, check), 0);
    EXPECT_EQ(NUVNameConstraints::updateNameConstraintsState(both.get(), false, permitted, excluded, check),
              NUVVAL_ERR_NAMECONSTRAINTS_NOT_CRITICAL);
    // Neither call reached the check: the first had no list to give it, and the second was refused
    // for not being critical before its subtrees were looked at.
    EXPECT_TRUE(checked.empty());

    answer = NUVVAL_ERR_SUBTREE_MAXIMUM;
    EXPECT_EQ(NUVNameConstraints::updateNameConstraintsState(both.get(), true, permitted, excluded, check),
              NUVVAL_ERR_SUBTREE_MAXIMUM);
    // The log holds a single 1: the permitted list failed and the excluded list was not examined.
    // The permitted state is still universal, so a refused extension leaves no trace of its
    // permitted list in the state.
    EXPECT_EQ(checked, std::vector<unsigned int>{1});
    EXPECT_TRUE(permitted.unboundedConstraints());

    answer = 0;
    checked.clear();
    EXPECT_EQ(NUVNameConstraints::updateNameConstraintsState(both.get(), true, permitted, excluded, check), 0);
    // The permitted list is checked before the excluded one. After both have passed, one subtree
    // has narrowed the permitted state and two have been added to the excluded one.
    EXPECT_EQ(checked, (std::vector<unsigned int>{1, 2}));
    EXPECT_EQ(recorded(permitted, NUVASNGeneralName::DNS_NAME).size(), 1u);
    EXPECT_EQ(recorded(excluded, NUVASNGeneralName::DNS_NAME).size(), 2u);

    // Only excluded subtrees: the permitted sets are left alone.
    NUVNameState fresh(true);
    const auto excludedOnly = nameConstraints({}, {email("x.org")});
    EXPECT_EQ(NUVNameConstraints::updateNameConstraintsState(excludedOnly.get(), true, fresh, excluded,
                                                             NUVNameConstraints::validateGeneralSubtrees),
              0);
    EXPECT_TRUE(fresh.unboundedConstraints());
    // The excluded state is the one already filled above, so the mail subtree is added next to its
    // dns subtrees and is counted under its own form.
    EXPECT_EQ(recorded(excluded, NUVASNGeneralName::RFC822_NAME).size(), 1u);
}

// A relying party reads an emailAddress whatever its string type.
TEST(NameConstraints, EveryEmailAddressOfTheSubjectIsExtracted) {
    // Five addresses among other attributes, in four string types. The third shares an RDN with
    // the organization, so a search that reads one attribute per RDN would miss it. The BMPString
    // holds "b@x" with a zero octet before each character, and the last address starts with a
    // non-ASCII letter in UTF-8.
    const TestName subject{{"emailAddress", "first@example.com", V_ASN1_IA5STRING},
                           {"CN", "someone"},
                           {"emailAddress", "utf8@example.com", V_ASN1_UTF8STRING},
                           {"O", "X"},
                           {"emailAddress", "last@example.com", V_ASN1_PRINTABLESTRING, true},
                           {"emailAddress", "\0b\0@\0x"s, V_ASN1_BMPSTRING},
                           {"emailAddress", "\xC3\xBC@example.com", V_ASN1_UTF8STRING}};
    std::vector<std::unique_ptr<NUVASNGeneralName>> out;
    // The decoded subject is a temporary that is gone after this statement, while the extracted
    // addresses are read later. They therefore have to own their text and must not point into the
    // subject.
    EXPECT_TRUE(NUVNameConstraints::extractEmailAddress(out, *decoded<NUVASNx500Name>(subject.der())));
    std::vector<Bytes> addresses;
    for (const auto& address : out) addresses.push_back(NUVASNUtility::getDEREncoding(*address).bytes());
    // Text an IA5String cannot carry becomes a name no rule reads.
    EXPECT_EQ(addresses, (std::vector<Bytes>{email("first@example.com"), email("utf8@example.com"),
                                             email("last@example.com"), email("b@x"), email("")}));

    // Emptied by hand, so that the final check shows that a subject without an address adds
    // nothing. The return value tells whether an address was found.
    out.clear();
    EXPECT_FALSE(NUVNameConstraints::extractEmailAddress(out, *decoded<NUVASNx500Name>(TestName{{"CN", "x"}}.der())));
    EXPECT_TRUE(out.empty());
}

TEST(NameConstraints, EnforceChecksTheSubjectAndItsAlternativeNames) {
    const TestName plain{{"C", "US"}, {"O", "X"}, {"CN", "ee"}};
    // The address outside example.com comes first and the good one last. A check that kept only
    // the last address found would accept this subject.
    const TestName twoEmails{{"C", "US"}, {"emailAddress", "a@evil.org", V_ASN1_IA5STRING},
                             {"emailAddress", "b@example.com", V_ASN1_IA5STRING}};
    const TestName utf8Email{{"C", "US"}, {"emailAddress", "a@evil.org", V_ASN1_UTF8STRING}};
    const TestName bmpCn{{"O", "Test"}, {"CN", "\0E\0E"s, V_ASN1_BMPSTRING}};
    // The alternative names are optional and not just possibly empty: no value means that the
    // certificate has no such extension, and a null pointer is passed. Permitted and excluded
    // lists that are empty stand for no constraint of that kind.
    const struct {
        const char* label;
        TestName subject;
        std::optional<std::vector<Bytes>> subjectAltName;
        std::vector<Bytes> permitted;
        std::vector<Bytes> excluded;
        int status;
    } cases[] = {
        {"subject permitted", plain, {}, {dir({{"C", "US"}, {"O", "X"}})}, {}, 0},
        {"subject not permitted", plain, {}, {dir({{"C", "US"}, {"O", "Y"}})}, {}, NUVVAL_ERR_NAME_NOT_PERMITTED},
        {"subject excluded", plain, {}, {}, {dir({{"C", "US"}})}, NUVVAL_ERR_NAME_EXCLUDED},
        {"every email checked, not only the last", twoEmails, {}, {email("example.com")}, {},
         NUVVAL_ERR_NAME_NOT_PERMITTED},
        {"email excluded", twoEmails, {}, {}, {email("evil.org")}, NUVVAL_ERR_NAME_EXCLUDED},
        {"utf8 email not permitted", utf8Email, {}, {email("example.com")}, {}, NUVVAL_ERR_NAME_NOT_PERMITTED},
        {"utf8 email excluded", utf8Email, {}, {}, {email("evil.org")}, NUVVAL_ERR_NAME_EXCLUDED},
        {"email with two at signs", TestName{{"emailAddress", "a@evil.org@example.com", V_ASN1_IA5STRING}}, {},
         {email("example.com")}, {}, NUVVAL_ERR_NAME_NOT_PERMITTED},
        {"email with trailing dot excluded", TestName{{"emailAddress", "a@evil.org.", V_ASN1_IA5STRING}}, {}, {},
         {email("evil.org")}, NUVVAL_ERR_NAME_EXCLUDED},
        {"subject excluded whatever its string type", bmpCn, {}, {}, {dir({{"O", "Test"}, {"CN", "EE"}})},
         NUVVAL_ERR_NAME_EXCLUDED},
        {"subject permitted only as compared", bmpCn, {}, {dir({{"O", "Test"}, {"CN", "EE"}})}, {},
         NUVVAL_ERR_NAME_NOT_PERMITTED},
        {"wildcard standing for an excluded name", plain, std::vector<Bytes>{dns("*.evil.com")}, {},
         {dns("www.evil.com")}, NUVVAL_ERR_NAME_EXCLUDED},
        {"name with trailing dot excluded", plain, std::vector<Bytes>{dns("www.evil.com.")}, {}, {dns("evil.com")},
         NUVVAL_ERR_NAME_EXCLUDED},
        {"name with nul not permitted", plain, std::vector<Bytes>{dns("evil.com\0.good.com"s)}, {dns("good.com")}, {},
         NUVVAL_ERR_NAME_NOT_PERMITTED},
        {"uri behind a backslash not permitted", plain, std::vector<Bytes>{uri("https://evil.com\\@good.com/")},
         {uri("good.com")}, {}, NUVVAL_ERR_NAME_NOT_PERMITTED},
        {"uri with percent escape excluded", plain, std::vector<Bytes>{uri("https://%65vil.com/")}, {},
         {uri("evil.com")}, NUVVAL_ERR_NAME_EXCLUDED},
        {"alternative names suppress the email check", twoEmails, std::vector<Bytes>{dns("example.com")},
         {email("example.com")}, {}, 0},
        {"alternative name not permitted", plain, std::vector<Bytes>{dns("example.com"), dns("evil.org")},
         {dns("example.com")}, {}, NUVVAL_ERR_NAME_NOT_PERMITTED},
        {"alternative name excluded", plain, std::vector<Bytes>{uri("http://evil.org/")}, {}, {uri("evil.org")},
         NUVVAL_ERR_NAME_EXCLUDED},
        {"subject checked before alternative names", plain, std::vector<Bytes>{dns("evil.org")},
         {dns("example.com")}, {dir({{"C", "US"}})}, NUVVAL_ERR_NAME_EXCLUDED},
        {"empty subject is not checked", {}, std::vector<Bytes>{dns("www.example.com")},
         {dns("example.com"), dir({{"C", "DE"}})}, {}, 0},
        {"other forms pass", plain, std::vector<Bytes>{otherName(), registeredId()}, {dns("example.com")},
         {dns("example.com")}, 0},
        {"hostless uri, permitted uri subtree", plain, std::vector<Bytes>{uri("urn:x")}, {uri("example.com")}, {},
         NUVVAL_ERR_NAME_NOT_PERMITTED},
        {"hostless uri, excluded uri subtree", plain, std::vector<Bytes>{uri("urn:x")}, {}, {uri("example.com")},
         NUVVAL_ERR_NAME_EXCLUDED},
        {"hostless uri, no uri subtree", plain, std::vector<Bytes>{uri("urn:x")}, {dns("example.com")},
         {dns("evil.org")}, 0},
    };
    // Two rows share a subject and a permitted list and differ in the alternative names. twoEmails
    // under example.com is refused without them and accepted with one dns name, so the subject's
    // addresses are consulted just when the extension is absent. In "subject checked before
    // alternative names" both parts break a rule, and the status is the subject's: excluded, not
    // "not permitted". An empty subject passes even though C=DE is required.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto subject = decoded<NUVASNx500Name>(c.subject.der());
        std::unique_ptr<NUVNameConstraints::GeneralNames> san;
        // san stays null when the row gives no alternative names. It is declared outside the if
        // because enforceNameConstraints gets a plain pointer that has to stay valid during the
        // call.
        if (c.subjectAltName) san = decoded<NUVNameConstraints::GeneralNames>(TestDer::sequence(*c.subjectAltName));
        // Both states are temporaries that live until the call has returned. The result is a
        // status code, in contrast to isPermitted and isExcluded, so the cause of a refusal can be
        // told from the value.
        EXPECT_EQ(NUVNameConstraints::enforceNameConstraints(*subject, san.get(), *permittedState(c.permitted),
                                                             *excludedState(c.excluded)),
                  c.status);
    }
}

// Without any constraint no name is looked at, so not even a malformed one fails.
TEST(NameConstraints, EnforceWithoutConstraintsLooksAtNoName) {
    const auto subject = decoded<NUVASNx500Name>(TestName{{"CN", "ee"}}.der());
    // An address of 3 octets fits neither IPv4 nor IPv6, so looking at it would throw. That makes
    // it a probe: a plain 0 below proves that the name was not examined.
    const auto san = decoded<NUVNameConstraints::GeneralNames>(TestDer::sequence({ipBytes({1, 2, 3})}));
    NUVNameState permitted(true), excluded(false);
    EXPECT_EQ(NUVNameConstraints::enforceNameConstraints(*subject, san.get(), permitted, excluded), 0);
    // One excluded subtree of the address form is enough for the alternative names to be examined,
    // and the same call that returned 0 now throws. The exception passes through
    // enforceNameConstraints and is not turned into a status.
    excluded.unionWith(*subtrees({ip("10.0.0.0", "255.0.0.0")}));
    expectValError([&] { NUVNameConstraints::enforceNameConstraints(*subject, san.get(), permitted, excluded); },
                   NUVVAL_ERR_BAD_IPADDRESS_LENGTH, kNameSize);
}

// Whole chains through the PKIX validator: a CA whose NameConstraints hold
// the subtrees, an end entity whose SubjectAltName holds the names.
TEST(NameConstraints, ChainsThroughTheValidator) {
    const std::string local = kUtf8Local;
    const auto v4 = [](const char* address) { return GN::ip(octets(address)); };
    const auto net = [](const char* address, const char* mask) {
        return GN::ip(TestDer::cat({octets(address), octets(mask)}));
    };
    const struct {
        const char* label;
        std::vector<GN> permitted;
        std::vector<GN> excluded;
        std::vector<GN> altNames;
        int status;
    } cases[] = {
        {"mailbox subtree, local part in other case", {GN::email("user@example.com")}, {},
         {GN::email("USER@example.com")}, NUVVAL_ERR_NAME_NOT_PERMITTED},
        {"mailbox subtree, host in other case", {GN::email("User@example.com")}, {}, {GN::email("User@EXAMPLE.com")},
         0},
        {"host subtree, mailbox in any case", {GN::email("example.com")}, {}, {GN::email("User@EXAMPLE.com")}, 0},
        {"mailbox exclusion in any case", {}, {GN::email("Evil@example.com")}, {GN::email("evil@example.com")},
         NUVVAL_ERR_NAME_EXCLUDED},

        {"ipv6 space only, ipv4 address", {net("::", "::")}, {}, {v4("10.0.0.1")}, NUVVAL_ERR_NAME_NOT_PERMITTED},
        {"ipv4 network, ipv4-mapped address", {net("10.0.0.0", "255.0.0.0")}, {}, {v4("::ffff:10.1.2.3")},
         NUVVAL_ERR_NAME_NOT_PERMITTED},
        {"ipv4 network, ipv4 address", {net("10.0.0.0", "255.0.0.0")}, {}, {v4("10.1.2.3")}, 0},
        {"ipv4 exclusion, ipv4-mapped address", {}, {net("10.0.0.0", "255.0.0.0")}, {v4("::ffff:10.1.2.3")},
         NUVVAL_ERR_NAME_EXCLUDED},
        {"ipv4-mapped exclusion, ipv4 address", {}, {net("::ffff:10.0.0.0", "ffff:ffff:ffff:ffff:ffff:ffff:ff00:0")},
         {v4("10.1.2.3")}, NUVVAL_ERR_NAME_EXCLUDED},

        {"smtputf8 mailbox outside the permitted host", {GN::email("example.com")}, {},
         {GN::smtpUtf8Mailbox(local + "@evil.org")}, NUVVAL_ERR_NAME_NOT_PERMITTED},
        {"smtputf8 mailbox excluded", {}, {GN::email("evil.org")}, {GN::smtpUtf8Mailbox(local + "@evil.org")},
         NUVVAL_ERR_NAME_EXCLUDED},
        {"smtputf8 mailbox at the permitted host", {GN::email("example.com")}, {},
         {GN::smtpUtf8Mailbox(local + "@example.com")}, 0},
        {"smtputf8 mailbox, domain not ascii, excluded", {}, {GN::email("evil.org")},
         {GN::smtpUtf8Mailbox("a@\xC3\xA9vil.org")}, NUVVAL_ERR_NAME_EXCLUDED},
        {"other otherName under rfc822Name subtrees", {GN::email("example.com")}, {GN::email("evil.org")},
         {GN::otherName("1.2.3.4", TestDer::text(kUtf8, "a@evil.org")), GN::email("a@example.com")}, 0},

        {"leading-dot dns exclusion, a name below", {}, {GN::dns(".example.com")}, {GN::dns("www.example.com")},
         NUVVAL_ERR_NAME_EXCLUDED},
        {"leading-dot dns exclusion, the domain itself", {}, {GN::dns(".example.com")}, {GN::dns("example.com")}, 0},
        {"leading-dot dns permitted subtree admits nothing", {GN::dns(".example.com")}, {},
         {GN::dns("www.example.com")}, NUVVAL_ERR_NAME_NOT_PERMITTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TestChain chain(TestChain::Kind::PKIX);
        chain.ca.nameConstraints(c.permitted, c.excluded);
        chain.ee.subjectAltName(c.altNames);
        EXPECT_EQ(chain.validate(), c.status);
    }
}
