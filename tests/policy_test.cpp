// Certificate policies along a chain: the policy order, the policy sets and
// mapping tables, the chain state's limits, and the three policy checks of
// the PKIX check object, alone and over whole paths.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <openssl/objects.h>

#include "asnbase/nuvasnobjectid.h"
#include "nuvcertpolicy.h"
#include "nuvchainstate.h"
#include "nuvexception.h"
#include "nuvnativevalidator.h"
#include "support/pkixcheck.h"

namespace {

using Bytes = TestDer::Bytes;
using Edit = std::function<void(CertBuilder&)>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The identifier X.509 reserves for anyPolicy. A certificate that lists it asserts every policy,
// so the tables below treat it apart from the ordinary policies.
const char kAny[] = "2.5.29.32.0";
// These three differ in the last arc alone, so their order is kP1, kP2, kP3 and shortText can
// print them as P1, P2 and P3.
const char kP1[] = "2.16.840.1.101.3.2.1.48.1";
const char kP2[] = "2.16.840.1.101.3.2.1.48.2";
const char kP3[] = "2.16.840.1.101.3.2.1.48.3";
// The largest position a chain can have. Adding one to it as a uint64_t would wrap to 0, which the
// saturation tests rely on.
constexpr uint64_t kTop = ULONG_MAX;

// EXPECT is used because ASSERT needs a function returning void. A string that does not parse is
// therefore recorded as a failure with its text, and the conversion below still runs.
NUVCertPolicy policy(const std::string& dotted) {
    NUVASNObjectID oid(0);
    EXPECT_EQ(oid.set_value(dotted.c_str()), 0) << dotted;
    return NUVCertPolicy(oid);
}

// The false makes the set non-universal, so an empty list gives the set that contains nothing, the
// opposite of NUVCertPolicySet(true). The order of the strings does not matter, since the set
// sorts its policies.
NUVCertPolicySet finite(const std::vector<std::string>& dotted) {
    NUVCertPolicySet set(false);
    for (const std::string& d : dotted) set.insert(policy(d));
    return set;
}

NUVPolicyMappingTable table(const Pairs& pairs) {
    NUVPolicyMappingTable mappings;
    // try_emplace creates an empty finite set for a new key and otherwise returns the entry
    // already there, so pairs with the same left side gather: {P1,P2} and {P1,P3} become one key
    // P1 with the set {P2 P3}.
    for (const auto& [from, to] : pairs) mappings.try_emplace(policy(from), false).first->second.insert(policy(to));
    return mappings;
}

// "*" for the universal set, else the policies in set order.
std::string text(const NUVCertPolicySet& set) {
    // The flag has to be tested first, because a universal set does not list its members and would
    // otherwise print like an empty one.
    if (set.universal) return "*";
    std::string out = "{";
    for (const NUVCertPolicy& p : set) {
        // The opening brace is already in the string, so a size above 1 means that a policy
        // precedes this one and needs a separator.
        if (out.size() > 1) out += ' ';
        for (size_t i = 0; i < p.getArcs().size(); ++i) {
            if (i) out += '.';
            out += std::to_string(p.getArcs()[i]);
        }
    }
    return out + "}";
}

// The NIST-style test policies print long; the tables use their last arc.
std::string shortText(const NUVCertPolicySet& set) {
    std::string out = text(set);
    // The prefix is exactly 24 characters long, and the final arc after it stays, so kP2 prints as
    // P2. Each pass removes one occurrence and adds none, which ends the loop.
    for (size_t at; (at = out.find("2.16.840.1.101.3.2.1.48.")) != std::string::npos;) out.replace(at, 24, "P");
    return out;
}

// SkipCerts of PolicyConstraints: [n] IMPLICIT INTEGER.
Bytes skipField(int number, long skip) {
    // Implicit tagging replaces the tag byte and leaves length and content as they are: the
    // INTEGER 1, encoded 02 01 01, becomes 80 01 01 as field [0].
    Bytes field = TestDer::integer(skip);
    field[0] = TestDer::context(number, false);
    return field;
}

// The lambda copies its arguments because it runs much later: the case tables store the Edit and
// build() calls it when the test body runs.
Edit policies(std::vector<std::string> oids, bool critical = false) {
    return [=](CertBuilder& b) { b.certificatePolicies(oids, critical); };
}
// A field without a value is left out of the sequence altogether, so constraints({}, {}) encodes
// an empty SEQUENCE, which is a different input from a certificate without the extension. The
// fields must go in as [0] and then [1], the order of the ASN.1 definition.
Edit constraints(std::optional<long> requireExplicit, std::optional<long> inhibitMapping, bool critical = true) {
    std::vector<Bytes> fields;
    if (requireExplicit) fields.push_back(skipField(0, *requireExplicit));
    if (inhibitMapping) fields.push_back(skipField(1, *inhibitMapping));
    Bytes value = TestDer::sequence(fields);
    return [=](CertBuilder& b) { b.rawExtension(SN_policy_constraints, critical, value); };
}
Edit requireExplicit(long skip) { return constraints(skip, {}); }
Edit inhibitMapping(long skip) { return constraints({}, skip); }
// The extension value is a bare INTEGER with no sequence around it. The default is critical,
// because the check fails a non-critical one with 575061 before it looks at the policies.
Edit inhibitAny(long skip, bool critical = true) {
    return [=](CertBuilder& b) { b.rawExtension(SN_inhibit_any_policy, critical, TestDer::integer(skip)); };
}
// Unlike table(), this keeps the pairs as given, repeats and order included, so a test can feed
// the check an extension with duplicate entries and see how it gathers them.
Edit mappings(const Pairs& pairs, bool critical = false) {
    std::vector<Bytes> entries;
    for (const auto& [from, to] : pairs) entries.push_back(TestDer::sequence({TestDer::oid(from), TestDer::oid(to)}));
    Bytes value = TestDer::sequence(entries);
    return [=](CertBuilder& b) { b.rawExtension(SN_policy_mappings, critical, value); };
}

// Basic constraints go in before the edits, and the edits then run in list order on the one
// builder. A certificate built with ca false carries no basic constraints unless an edit adds
// them.
CertBuilder build(const std::vector<Edit>& edits, bool ca) {
    CertBuilder b;
    b.subject({{"CN", "Policy"}});
    if (ca) b.basicConstraints(true);
    for (const Edit& edit : edits) edit(b);
    return b;
}

// A chain state standing at `position` of a chain of `length`.
struct StateAt {
    // Positions count from 1 up to the length. Setting one directly lets a test examine a
    // certificate in mid-chain without running those above it, with the policy sets still
    // universal and no limit set. The length must not be 0, since the chain state refuses that.
    StateAt(uint64_t position, uint64_t length) : state(length) { state.position = position; }
    NUVChainState state;
};

TEST(NUVCertPolicy, OrdersByArcsWithAPrefixFirst) {
    const std::vector<std::string> ascending = {"1.2.3", "1.2.3.0", "1.2.4", "1.39.99999", "2.5",
                                                "2.5.4294967296"};
    for (size_t i = 0; i < ascending.size(); ++i)
        for (size_t j = 0; j < ascending.size(); ++j) {
            // The two loops try both orders of each pair as well as each policy against itself, so
            // a comparison that holds both ways, or one that calls a prefix equal to its
            // extension, shows up here.
            EXPECT_EQ(policy(ascending[i]) < policy(ascending[j]), i < j) << ascending[i] << " " << ascending[j];
            EXPECT_EQ(policy(ascending[i]) == policy(ascending[j]), i == j) << ascending[i] << " " << ascending[j];
        }
}

// An arc beyond 32 bits is its own value, not the one its low bits spell.
TEST(NUVCertPolicy, KeepsArcsWiderThan32Bits) {
    // 4294967301 is 2^32 + 5. Cut to 32 bits it would equal 5, and the set would merge the two
    // policies into one; kept whole, it sorts after 1.2.5.
    EXPECT_EQ(text(finite({"1.2.4294967301", "1.2.5"})), "{1.2.5 1.2.4294967301}");
}

TEST(NUVCertPolicy, AnUnreadableIdentifierThrowsTheHostsCode) {
    NUVASNObjectID unset(0);
    try {
        // The identifier has had no value set, so its arcs cannot be read and the constructor must
        // throw rather than yield a policy with no arcs. The catch block checks class, code and
        // the empty message, which EXPECT_THROW could not do.
        NUVCertPolicy p(unset);
        FAIL() << "no exception";
    } catch (const NUVException& e) {
        EXPECT_TRUE(e.isKindOf("NUVASNException"));
        EXPECT_EQ(e.getError(), NUVASN_ERR_INVALID);
        EXPECT_TRUE(e.getMessage().empty());
    }
}

// One intersection: a is narrowed by b, result is what text() then prints for a, and notEmpty is
// the value the call must return.
struct IntersectCase {
    const char* name;
    std::vector<std::string> a, b;
    std::string result;
    bool notEmpty;
};

class PolicyIntersect : public testing::TestWithParam<IntersectCase> {};

// The merged walk under the policy order, where prefixes sort first.
TEST_P(PolicyIntersect, KeepsTheCommonPolicies) {
    const IntersectCase& c = GetParam();
    NUVCertPolicySet a = finite(c.a);
    // intersectWith changes a in place and reports whether anything is left, so return value and
    // contents are checked separately.
    EXPECT_EQ(a.intersectWith(finite(c.b)), c.notEmpty);
    EXPECT_EQ(text(a), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PolicyIntersect,
    testing::Values(IntersectCase{"PrefixesAreOtherPolicies", {"1.2", "1.2.3", "1.2.3.0"}, {"1.2.3"}, "{1.2.3}", true},
                    IntersectCase{"Interleaved", {"1.2", "1.2.3.0", "1.3", "2.5"}, {"1.2.3", "1.2.3.0", "2.5", "2.6"},
                                  "{1.2.3.0 2.5}", true},
                    IntersectCase{"Disjoint", {"1.2.3"}, {"1.2.3.0", "1.2.4"}, "{}", false}),
    [](const testing::TestParamInfo<IntersectCase>& info) { return std::string(info.param.name); });

// One starting set and one table, with the text expected after unionMap and after substituteMap.
// An empty list with universal false is the empty set, which both functions must leave empty.
struct MapCase {
    const char* name;
    std::vector<std::string> set;  // empty with `universal`
    bool universal;
    Pairs mappings;
    std::string unioned;
    std::string substituted;
};

class PolicyMapping : public testing::TestWithParam<MapCase> {};

TEST_P(PolicyMapping, WidensOrReplaces) {
    const MapCase& c = GetParam();
    NUVCertPolicySet unioned = c.universal ? NUVCertPolicySet(true) : finite(c.set);
    // The copy is taken before unionMap widens the set, so both functions start from the same
    // policies.
    NUVCertPolicySet substituted = unioned;
    unionMap(unioned, table(c.mappings));
    // Swap shows why the keys must be mapped at once: replacing one after the other would turn
    // {1.2.3 1.2.4} into {1.2.4} and then into {1.2.3}, losing a policy.
    substituteMap(substituted, table(c.mappings));
    EXPECT_EQ(text(unioned), c.unioned);
    EXPECT_EQ(text(substituted), c.substituted);
}

// unionMap walks the keys once in ascending order while the set grows, so
// a key added by an earlier entry is applied and one added by a later entry
// is not; substituteMap maps all keys of the original set at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, PolicyMapping,
    testing::Values(
        MapCase{"KeyAddedByAnEarlierEntry", {"1.2.3"}, false, {{"1.2.3", "1.2.4"}, {"1.2.4", "1.2.5"}},
                "{1.2.3 1.2.4 1.2.5}", "{1.2.4}"},
        MapCase{"KeyAddedByALaterEntry", {"1.2.5"}, false, {{"1.2.4", "1.2.6"}, {"1.2.5", "1.2.4"}}, "{1.2.4 1.2.5}",
                "{1.2.4}"},
        MapCase{"SeveralSubjectsOfOneKey", {"1.2.3", "1.9"}, false, {{"1.2.3", "1.2.4"}, {"1.2.3", "1.2.5"}},
                "{1.2.3 1.2.4 1.2.5 1.9}", "{1.2.4 1.2.5 1.9}"},
        MapCase{"Swap", {"1.2.3", "1.2.4"}, false, {{"1.2.3", "1.2.4"}, {"1.2.4", "1.2.3"}}, "{1.2.3 1.2.4}",
                "{1.2.3 1.2.4}"},
        MapCase{"KeyNotInTheSet", {"1.2.3"}, false, {{"1.2.4", "1.2.5"}}, "{1.2.3}", "{1.2.3}"},
        MapCase{"EmptySet", {}, false, {{"1.2.3", "1.2.4"}}, "{}", "{}"},
        MapCase{"NoMappings", {"1.2.3"}, false, {}, "{1.2.3}", "{1.2.3}"},
        MapCase{"UniversalSet", {}, true, {{"1.2.3", "1.2.4"}}, "*", "*"}),
    [](const testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

TEST(NUVChainState, StartsWithEveryPolicyAndNoLimit) {
    try {
        // A chain has at least one certificate, so a length of 0 must be refused in the
        // constructor, with code 571002.
        NUVChainState none(0);
        FAIL() << "no exception";
    } catch (const NUVException& e) {
        EXPECT_EQ(e.getError(), 571002);
    }
    NUVChainState state(4);
    EXPECT_EQ(state.length, 4u);
    EXPECT_EQ(state.position, 1u);
    EXPECT_TRUE(state.userConstrainedPolicySet.universal);
    EXPECT_TRUE(state.validPolicySet.universal);
    EXPECT_FALSE(state.explicitPolicySet);
    EXPECT_FALSE(state.policyMappingSet);
    // Without a constraint the limit is length + 1, here 5, a position no certificate of the chain
    // reaches. The anyPolicy limit marks its absence with -1 instead.
    EXPECT_EQ(state.explicitPolicyIndex, 5u);
    EXPECT_EQ(state.policyMappingIndex, 5u);
    EXPECT_EQ(state.inhibitAnyPolicyIndex, -1);
    EXPECT_TRUE(state.policyMappings.empty());
    // The last position is the one closest to the unset limits, so an off-by-one in the
    // comparisons would show here.
    state.position = 4;
    EXPECT_FALSE(state.explicitPolicyRequired());
    EXPECT_TRUE(state.mappingAllowed());
    EXPECT_TRUE(state.anyPolicyHonoured());
}

// One past the largest chain is still past its end, not position 0.
TEST(NUVChainState, LimitsOfTheLongestChainDoNotWrap) {
    NUVChainState state(kTop);
    // length + 1 would wrap to 0, and with a limit of 0 every position would count as past it. The
    // limit stops at the largest value instead.
    EXPECT_EQ(state.explicitPolicyIndex, kTop);
    EXPECT_EQ(state.policyMappingIndex, kTop);
    EXPECT_EQ(NUVChainState::positionAfter(kTop - 1, kTop), kTop);
    // An ordinary sum is exact: position 3 with 2 certificates skipped gives 5.
    EXPECT_EQ(NUVChainState::positionAfter(3, 2), 5u);
}

TEST(NUVChainState, LimitsOnlyComeDownAndStaySet) {
    NUVChainState state(9);
    // The argument is a chain position and not a skip count: 5 is stored as 5 although the state
    // stands at position 1. The later 7 must not raise it.
    state.updateExplicitPolicyState(5);
    state.updateExplicitPolicyState(7);
    state.updatePolicyMappingState(5);
    state.updatePolicyMappingState(7);
    EXPECT_TRUE(state.explicitPolicySet);
    EXPECT_TRUE(state.policyMappingSet);
    EXPECT_EQ(state.explicitPolicyIndex, 5u);
    EXPECT_EQ(state.policyMappingIndex, 5u);

    // A limit that lowers nothing still sets the flag.
    NUVChainState fresh(3);
    // The unset limit of a chain of 3 is 4, and the smaller of 4 and 10 is kept. The flag still
    // records that a certificate asked for the limit.
    fresh.updateExplicitPolicyState(10);
    EXPECT_TRUE(fresh.explicitPolicySet);
    EXPECT_EQ(fresh.explicitPolicyIndex, 4u);
}

// One certificate examined at a given position. An empty index means that the flag must stay clear
// and the limit must keep its starting value of length + 1.
struct ConstraintCase {
    const char* name;
    std::vector<Edit> edits;
    uint64_t position;
    uint64_t length;
    int status;
    int thrown;  // a host code, or 0
    std::optional<uint64_t> explicitIndex;
    std::optional<uint64_t> mappingIndex;
};

class PolicyConstraints : public testing::TestWithParam<ConstraintCase> {};

TEST_P(PolicyConstraints, SetTheLimits) {
    const ConstraintCase& c = GetParam();
    PKIXCheck checks;
    auto cert = checks.make(build(c.edits, true));
    StateAt at(c.position, c.length);
    if (c.thrown != 0) {
        try {
            cert->validatePolicyConstraints(at.state);
            FAIL() << "no exception";
        } catch (NUVException& e) {
            EXPECT_TRUE(e.isKindOf("NUVASNException"));
            EXPECT_EQ(e.getError(), c.thrown);
            // Malformed extension data leaves the check as an exception and not as a status;
            // handleException is what turns it into 575002.
            EXPECT_EQ(NUVNativeValidator::handleException(e), 575002);
        }
        // A case that throws has no status to compare, so the checks below are skipped.
        return;
    }
    EXPECT_EQ(cert->validatePolicyConstraints(at.state), c.status);
    EXPECT_EQ(at.state.explicitPolicySet, c.explicitIndex.has_value());
    // The fallback is evaluated even where it is not used. For a length of kTop it wraps to 0, so
    // a case of that length has to state both indices, as SumSaturates does.
    EXPECT_EQ(at.state.explicitPolicyIndex, c.explicitIndex.value_or(c.length + 1));
    EXPECT_EQ(at.state.policyMappingSet, c.mappingIndex.has_value());
    EXPECT_EQ(at.state.policyMappingIndex, c.mappingIndex.value_or(c.length + 1));
}

// The content bytes are 01 followed by eight zero bytes, which is 2^64 and one bit too wide for 64
// bits. It is encoded by hand because skipField takes a long and could not express it.
const Bytes kSkipBeyondLong = TestDer::tlv(TestDer::context(0, false), {0x01, 0, 0, 0, 0, 0, 0, 0, 0});

INSTANTIATE_TEST_SUITE_P(
    Cases, PolicyConstraints,
    testing::Values(
        ConstraintCase{"Absent", {}, 3, 6, 0, 0, {}, {}},
        ConstraintCase{"NeitherField", {constraints({}, {})}, 3, 6, 575056, 0, {}, {}},
        ConstraintCase{"NeitherFieldNotCritical", {constraints({}, {}, false)}, 3, 6, 575056, 0, {}, {}},
        ConstraintCase{"RequireExplicitZeroBindsItsOwnCertificate", {requireExplicit(0)}, 3, 6, 0, 0, 3, {}},
        ConstraintCase{"InhibitMapping", {inhibitMapping(2)}, 3, 6, 0, 0, {}, 5},
        ConstraintCase{"Both", {constraints(1, 0, false)}, 2, 6, 0, 0, 3, 2},
        ConstraintCase{"BeyondTheChainStillSetsTheFlag", {requireExplicit(10)}, 2, 6, 0, 0, 7, {}},
        // The end entity maps nothing on: only its explicit-policy limit counts.
        ConstraintCase{"EndEntitySetsNoMappingLimit", {constraints(0, 0)}, 6, 6, 0, 0, 6, {}},
        // SkipCerts is INTEGER (0..MAX).
        ConstraintCase{"NegativeRequireExplicit", {requireExplicit(-1)}, 3, 6, 0, NUVASN_ERR_BAD_VALUE, {}, {}},
        ConstraintCase{"NegativeInhibitMapping", {inhibitMapping(-5)}, 3, 6, 0, NUVASN_ERR_BAD_VALUE, {}, {}},
        ConstraintCase{"SkipCertsBeyondTheIntegerRead",
                       {[](CertBuilder& b) {
                           b.rawExtension(SN_policy_constraints, true, TestDer::sequence({kSkipBeyondLong}));
                       }},
                       3, 6, 0, NUVASN_ERR_RANGE, {}, {}},
        // The sum stops at the largest position instead of wrapping.
        ConstraintCase{"SumSaturates", {constraints(LONG_MAX, LONG_MAX)}, kTop - 1, kTop, 0, 0, kTop, kTop}),
    [](const testing::TestParamInfo<ConstraintCase>& info) { return std::string(info.param.name); });

TEST(PolicyConstraints, SaturatedLimitsDoNotApply) {
    PKIXCheck checks;
    auto cert = checks.make(build({constraints(LONG_MAX, LONG_MAX), inhibitAny(LONG_MAX)}, true));
    // The state stands one short of kTop, where the saturated limits end up. A wrapped sum would
    // fall below this position and wrongly switch the restrictions on.
    StateAt at(kTop - 1, kTop);
    ASSERT_EQ(cert->validatePolicyConstraints(at.state), 0);
    EXPECT_FALSE(at.state.explicitPolicyRequired());
    EXPECT_TRUE(at.state.mappingAllowed());
    ASSERT_EQ(cert->validateCertificatePolicies(at.state), 0);
    EXPECT_EQ(static_cast<uint64_t>(at.state.inhibitAnyPolicyIndex), kTop);
    EXPECT_TRUE(at.state.anyPolicyHonoured());
}

TEST(CertificatePolicies, ANegativeInhibitAnyPolicyIsMalformed) {
    PKIXCheck checks;
    auto cert = checks.make(build({inhibitAny(-1)}, true));
    StateAt at(2, 4);
    EXPECT_THROW(cert->validateCertificatePolicies(at.state), NUVException);
    // The limit is unchanged after the throw, so a malformed skip count leaves no trace in the
    // chain state.
    EXPECT_EQ(at.state.inhibitAnyPolicyIndex, -1);
}

// The entries are written to the certificate in this order, and the order matters once anyPolicy
// is among them. The result is the acceptable set after the check, in shortText form.
struct EntryOrderCase {
    const char* name;
    std::vector<std::string> entries;
    std::vector<std::string> acceptable;  // empty for universal
    std::string result;
};

class CertificatePolicyEntries : public testing::TestWithParam<EntryOrderCase> {};

// What a critical CertificatePolicies leaves acceptable shows the
// certificate's own set: a later entry undoes an earlier one.
TEST_P(CertificatePolicyEntries, NarrowTheAcceptableSet) {
    const EntryOrderCase& c = GetParam();
    PKIXCheck checks;
    // The extension is marked critical because a non-critical one does not narrow the acceptable
    // set, and the certificate's own set would then stay hidden.
    auto cert = checks.make(build({policies(c.entries, true)}, true));
    StateAt at(2, 3);
    if (!c.acceptable.empty()) at.state.userConstrainedPolicySet = finite(c.acceptable);
    EXPECT_EQ(cert->validateCertificatePolicies(at.state), 0);
    EXPECT_EQ(shortText(at.state.userConstrainedPolicySet), c.result);
}

// In the first two cases the acceptable set starts universal, so the result is the certificate's
// own set: anyPolicy last makes it universal, and P1 last makes it {P1}. In CommonPolicies {P1 P2}
// meets {P2 P3} and leaves {P2}.
INSTANTIATE_TEST_SUITE_P(
    Cases, CertificatePolicyEntries,
    testing::Values(EntryOrderCase{"PolicyThenAnyPolicy", {kP1, kAny}, {}, "*"},
                    EntryOrderCase{"AnyPolicyThenPolicy", {kAny, kP1}, {}, "{P1}"},
                    EntryOrderCase{"OwnPoliciesAgainstEveryPolicy", {kP2, kP1}, {}, "{P1 P2}"},
                    EntryOrderCase{"AnyPolicyLeavesAFiniteSetAlone", {kAny}, {kP2, kP3}, "{P2 P3}"},
                    EntryOrderCase{"CommonPolicies", {kP1, kP2}, {kP2, kP3}, "{P2}"}),
    [](const testing::TestParamInfo<EntryOrderCase>& info) { return std::string(info.param.name); });

TEST(CertificatePolicies, NonCriticalInhibitAnyPolicyFailsBeforeAnySetChanges) {
    PKIXCheck checks;
    auto cert = checks.make(build({inhibitAny(0, false), policies({kP1}, true)}, true));
    StateAt at(2, 3);
    at.state.policyMappings = table({{kP1, kP2}});
    at.state.userConstrainedPolicySet = finite({kP1});
    EXPECT_EQ(cert->validateCertificatePolicies(at.state), 575061);
    EXPECT_EQ(at.state.inhibitAnyPolicyIndex, -1);
    EXPECT_EQ(shortText(at.state.userConstrainedPolicySet), "{P1}");
    // Processing the certificate's policies would have narrowed this set to P1. It is still
    // universal, so the failure came first.
    EXPECT_TRUE(at.state.validPolicySet.universal);
}

TEST(PolicyMappings, CriticalFailsAndLeavesTheTable) {
    PKIXCheck checks;
    auto cert = checks.make(build({mappings({{kP1, kP2}}, true)}, true));
    // The critical flag must be tested before the inhibit limit. The other way round, the
    // inhibited run would empty the table and return 0 instead of 575060.
    for (bool inhibited : {false, true}) {
        StateAt at(2, 4);
        // A limit of 1 lies above position 2 in the chain, so mapping is already inhibited for
        // this certificate.
        if (inhibited) at.state.updatePolicyMappingState(1);
        at.state.policyMappings = table({{kP2, kP3}});
        EXPECT_EQ(cert->validatePolicyMappings(at.state), 575060);
        ASSERT_EQ(at.state.policyMappings.size(), 1u);
        EXPECT_EQ(text(at.state.policyMappings.begin()->second), text(finite({kP3})));
    }
}

TEST(PolicyMappings, GatherByIssuerPolicyAndReplaceTheTable) {
    PKIXCheck checks;
    auto cert = checks.make(build({mappings({{kP1, kP3}, {kP1, kP2}, {kP1, kP3}, {kP2, kP1}})}, true));
    StateAt at(2, 4);
    // This entry comes from an earlier certificate and must be gone afterwards: the two keys
    // expected below are P1 and P2, with the repeated P1 to P3 pair counted once.
    at.state.policyMappings = table({{kP3, kP3}});
    EXPECT_EQ(cert->validatePolicyMappings(at.state), 0);
    ASSERT_EQ(at.state.policyMappings.size(), 2u);
    EXPECT_EQ(shortText(at.state.policyMappings.at(policy(kP1))), "{P2 P3}");
    EXPECT_EQ(shortText(at.state.policyMappings.at(policy(kP2))), "{P1}");

    // A CA without the extension also replaces the table, with an empty one, so mappings reach no
    // further than the next certificate.
    auto none = checks.make(build({}, true));
    EXPECT_EQ(none->validatePolicyMappings(at.state), 0);
    EXPECT_TRUE(at.state.policyMappings.empty());
}

// Where mapping is inhibited a mapped policy is not carried on under
// another name, and no longer counts under its own.
TEST(PolicyMappings, InhibitedEmptiesTheTableAndEndsTheMappedPolicies) {
    PKIXCheck checks;
    auto cert = checks.make(build({mappings({{kP1, kP2}})}, true));
    StateAt at(3, 4);
    // The limit equals the certificate's own position, the first at which mapping is inhibited.
    at.state.updatePolicyMappingState(3);
    at.state.policyMappings = table({{kP3, kP3}});
    at.state.validPolicySet = finite({kP1, kP3});
    EXPECT_EQ(cert->validatePolicyMappings(at.state), 0);
    EXPECT_TRUE(at.state.policyMappings.empty());
    // P1 is removed because the certificate maps it, P2 is not added in its place, and P3 stays
    // because no mapping names it.
    EXPECT_EQ(shortText(at.state.validPolicySet), "{P3}");
}

// A mapping to or from anyPolicy would let a path claim every policy.
TEST(PolicyMappings, AnyPolicyOnEitherSideIsMalformed) {
    PKIXCheck checks;
    for (const Pairs& pairs : {Pairs{{kAny, kP1}}, Pairs{{kP1, kAny}}}) {
        auto cert = checks.make(build({mappings(pairs)}, true));
        StateAt at(2, 4);
        try {
            cert->validatePolicyMappings(at.state);
            // ADD_FAILURE lets the loop go on to the second pair, where FAIL would leave the test
            // at once.
            ADD_FAILURE() << "no exception";
        } catch (NUVException& e) {
            EXPECT_TRUE(e.isKindOf("NUVASNException"));
            EXPECT_EQ(NUVNativeValidator::handleException(e), 575002);
        }
    }
}

// A whole path with the status it must end in and the position, counted from 1, of the certificate
// that causes a failure.
struct PathCase {
    const char* name;
    // Trust anchor first; every certificate but the last is a CA.
    std::vector<std::vector<Edit>> path;
    int status;
    uint64_t failedAt;  // 0 when the path passes
};

class PolicyPath : public testing::TestWithParam<PathCase> {};

// The PKIX extension sequence over a path on one chain state, as chain
// validation runs it.
TEST_P(PolicyPath, Status) {
    const PathCase& c = GetParam();
    PKIXCheck checks;
    NUVChainState state(c.path.size());
    int status = 0;
    // The loop stops at the first non-zero status, so state.position still names the failing
    // certificate when it is compared below. The one state carries limits, policy sets and mapping
    // table from each certificate to the next.
    for (size_t i = 0; i < c.path.size() && status == 0; ++i) {
        auto cert = checks.make(build(c.path[i], i + 1 < c.path.size()));
        // The position must be set before the checks run, because they add skip counts to it and
        // compare it with the limits. Index 0, the trust anchor, is position 1.
        state.position = i + 1;
        status = cert->validateExtensions(*cert, state);
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(status == 0 ? 0 : state.position, c.failedAt);
}

INSTANTIATE_TEST_SUITE_P(
    ExplicitPolicy, PolicyPath,
    testing::Values(
        PathCase{"NoPoliciesAnywhere", {{}, {}, {}}, 0, 0},
        PathCase{"RequiredInTheCertificateThatAsks", {{}, {requireExplicit(0)}, {policies({kP1})}}, 575057, 2},
        PathCase{"RequiredOneBelow", {{}, {requireExplicit(1), policies({kP1})}, {}}, 575057, 3},
        PathCase{"LimitPastTheEndEntity", {{}, {requireExplicit(2), policies({kP1})}, {}}, 0, 0},
        PathCase{"SharedPolicy", {{}, {requireExplicit(0), policies({kP1, kP2})}, {policies({kP2})}}, 0, 0},
        // Each certificate names a policy, but none is common to the path.
        PathCase{"NoSharedPolicy", {{}, {policies({kP1})}, {requireExplicit(0), policies({kP1})}, {policies({kP2})}},
                 575057, 4},
        PathCase{"NoSharedPolicyWhereRequired",
                 {{}, {policies({kP1})}, {requireExplicit(0), policies({kP2})}, {policies({kP1})}},
                 575057, 3},
        PathCase{"ACertificateWithoutPoliciesEndsThemAll",
                 {{}, {policies({kP1})}, {requireExplicit(1)}, {policies({kP1})}}, 575057, 4},
        PathCase{"TheAnchorsOwnPoliciesDoNotCount",
                 {{policies({kP3})}, {requireExplicit(0), policies({kP1})}, {policies({kP1})}}, 0, 0},
        PathCase{"TheAnchorIsProcessedLikeACertificate", {{requireExplicit(0)}, {policies({kP1})}, {}}, 575057, 1},
        PathCase{"AnyPolicyKeepsThePathsPolicies",
                 {{}, {requireExplicit(0), policies({kP1})}, {policies({kP2, kAny})}, {policies({kP1})}}, 0, 0},
        PathCase{"AnyPolicyFirstStillKeepsThem",
                 {{}, {requireExplicit(0), policies({kP1})}, {policies({kAny, kP2})}, {policies({kP1})}}, 0, 0},
        // The end entity's own requireExplicitPolicy of 0 binds it.
        PathCase{"TheEndEntityRequiresAPolicyThePathShares",
                 {{}, {policies({kP1})}, {requireExplicit(0), policies({kP2})}}, 575057, 3},
        PathCase{"TheEndEntityRequiresAPolicyOfItsOwn", {{}, {policies({kP1})}, {requireExplicit(0)}}, 575057, 3},
        PathCase{"TheEndEntityRequiresASharedPolicyItHas",
                 {{}, {policies({kP1})}, {requireExplicit(0), policies({kP1})}}, 0, 0},
        PathCase{"TheEndEntitysLimitBeyondItselfRequiresNothing", {{}, {policies({kP1})}, {requireExplicit(1)}}, 0,
                 0},
        PathCase{"EmptyPolicyConstraintsOfTheEndEntity", {{}, {}, {constraints({}, {})}}, 575056, 3}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// anyPolicy is ignored from position plus skip count on. In ALaterHigherLimitKeepsTheFirst the
// limit is 2 + 2 = 4, and the later 3 + 5 = 8 does not raise it, so the anyPolicy at position 5 is
// ignored. In ALaterLowerLimitWins 3 + 0 = 3 replaces 2 + 5 = 7. Most cases add requireExplicit(0)
// so that an ignored anyPolicy becomes visible as 575057.
INSTANTIATE_TEST_SUITE_P(
    InhibitAnyPolicy, PolicyPath,
    testing::Values(
        PathCase{"HonouredWithoutALimit", {{}, {requireExplicit(0), policies({kAny})}, {policies({kAny})}}, 0, 0},
        PathCase{"ZeroIgnoresItsOwnCertificatesAnyPolicy",
                 {{}, {requireExplicit(0), inhibitAny(0), policies({kAny})}, {}}, 575057, 2},
        PathCase{"ZeroIgnoresTheNextOne",
                 {{}, {requireExplicit(0), inhibitAny(0), policies({kP1})}, {policies({kAny})}}, 575057, 3},
        PathCase{"OneStillIgnoresTheNextOne",
                 {{}, {requireExplicit(0), inhibitAny(1), policies({kP1})}, {policies({kAny})}, {policies({kP1})}},
                 575057, 3},
        PathCase{"ALaterHigherLimitKeepsTheFirst",
                 {{},
                  {requireExplicit(0), inhibitAny(2), policies({kP1})},
                  {inhibitAny(5), policies({kP1})},
                  {policies({kP1})},
                  {policies({kAny})}},
                 575057, 5},
        PathCase{"ALaterLowerLimitWins",
                 {{}, {requireExplicit(0), inhibitAny(5), policies({kP1})}, {inhibitAny(0), policies({kP1})},
                  {policies({kAny})}},
                 575057, 4},
        PathCase{"NotCritical", {{}, {inhibitAny(3, false), policies({kP1})}, {}}, 575061, 2},
        PathCase{"IgnoredAnyPolicyUnderACriticalExtension",
                 {{}, {inhibitAny(0), policies({kP1}, true)}, {policies({kAny}, true)}}, 575058, 3}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// No case here requires an explicit policy, so 575058 comes from the critical extensions alone:
// {P1} against {P2} leaves nothing at position 3. A certificate without the extension narrows
// nothing, so AbsentBelowCritical passes.
INSTANTIATE_TEST_SUITE_P(
    CriticalPolicies, PolicyPath,
    testing::Values(
        PathCase{"NarrowEachOther", {{}, {policies({kP1, kP2}, true)}, {policies({kP2}, true)}}, 0, 0},
        PathCase{"Disjoint", {{}, {policies({kP1}, true)}, {policies({kP2}, true)}}, 575058, 3},
        // Only the explicit-policy test looks at non-critical policies.
        PathCase{"NonCriticalNeverNarrow", {{}, {policies({kP1})}, {policies({kP2}, true)}}, 0, 0},
        PathCase{"AbsentBelowCritical", {{}, {policies({kP1}, true)}, {}}, 0, 0}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Mappings, PolicyPath,
    testing::Values(
        PathCase{"SubjectPolicyCountsBelow",
                 {{}, {requireExplicit(0), policies({kP1}), mappings({{kP1, kP2}})}, {policies({kP2})}}, 0, 0},
        // After the mapping the path's policy is known by its new name only.
        PathCase{"IssuerPolicyNoLongerCountsBelow",
                 {{}, {requireExplicit(0), policies({kP1}), mappings({{kP1, kP2}})}, {policies({kP1})}}, 575057, 3},
        PathCase{"MappedPolicyUnderACriticalExtension",
                 {{}, {policies({kP1}, true), mappings({{kP1, kP2}})}, {policies({kP2}, true)}}, 0, 0},
        // The next CA replaces the table, here with nothing.
        PathCase{"OnlyTheLastCAsMappingsApply",
                 {{}, {policies({kP1}, true), mappings({{kP1, kP2}})}, {policies({kP1}, true)},
                  {policies({kP2}, true)}},
                 575058, 4},
        PathCase{"Critical", {{}, {policies({kP1}), mappings({{kP1, kP2}}, true)}, {}}, 575060, 2},
        PathCase{"CriticalOnTheEndEntityIsNotExamined", {{}, {policies({kP1})}, {mappings({{kP1, kP2}}, true)}}, 0,
                 0},
        // Inhibited mapping stops at the limit, the carrying certificate included.
        PathCase{"InhibitedInTheCarryingCertificate",
                 {{}, {constraints(0, 0), policies({kP1}), mappings({{kP1, kP2}})}, {policies({kP2})}}, 575057, 3},
        PathCase{"InhibitedBelow",
                 {{}, {constraints(0, 1), policies({kP1})}, {policies({kP1}), mappings({{kP1, kP2}})},
                  {policies({kP1})}},
                 575057, 4},
        PathCase{"AllowedAboveTheLimit",
                 {{}, {constraints(0, 2), policies({kP1})}, {policies({kP1}), mappings({{kP1, kP2}})},
                  {policies({kP2})}},
                 0, 0},
        // The end entity maps nothing on, so its inhibitPolicyMapping leaves
        // its issuer's mappings in force.
        PathCase{"InhibitedByTheEndEntityHasNoEffect",
                 {{}, {policies({kP1}, true), mappings({{kP1, kP2}})}, {constraints({}, 0), policies({kP2}, true)}},
                 0, 0}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

}  // namespace
