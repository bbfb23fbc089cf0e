// The PKIX check object's own rules: which steps of its extension sequence
// run for a CA and for the end entity, stricter name chaining with unique
// identifiers, critical BasicConstraints, and the SSL purpose of the end
// entity.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <openssl/objects.h>

#include "nuvchainstate.h"
#include "support/pkixcheck.h"

namespace {

using Bytes = TestDer::Bytes;
using Edit = std::function<void(CertBuilder&)>;

const char kServerAuth[] = "1.3.6.1.5.5.7.3.1";
const char kClientAuth[] = "1.3.6.1.5.5.7.3.2";
const char kEmailProtection[] = "1.3.6.1.5.5.7.3.4";
const char kAnyPurpose[] = "2.5.29.37.0";
// Issuer of the certificate checked and subject of its issuer in the chaining cases, so the names
// match unless an edit changes one.
const TestName kCA{{"CN", "CA"}};

// The SSL options and BasicConstraints options a case runs under.
struct Options {
    // The cases set these fields with designated initializers, which must follow the order of
    // declaration here. What a case leaves out stays 0.
    uint8_t allowNonCriticalBasicConstraints = 0;
    uint8_t requireCABasicConstraints = 0;
    uint8_t checkSSLExtendedKeyUsage = 0;
    // Picks the purpose asked of the end entity: 1 wants client authentication, 0 server
    // authentication.
    uint8_t sslPeerIsClient = 0;
};

void apply(PKIXCheck& checks, const Options& o) {
    // A reference, so the assignments reach the method held by checks. All four options are
    // written, zeros included, so its own defaults for them play no part.
    NUVVALMethod::OBJECT& method = checks.options();
    method.allowNonCriticalBasicConstraints = o.allowNonCriticalBasicConstraints;
    method.requireCABasicConstraints = o.requireCABasicConstraints;
    method.checkSSLExtendedKeyUsage = o.checkSSLExtendedKeyUsage;
    method.sslPeerIsClient = o.sslPeerIsClient;
}

// A name form the checks do not handle: only an otherName.
Bytes otherNameOnly() {
    // GeneralNames with one entry. The outer [0] is otherName, implicitly tagged and so in place
    // of a SEQUENCE; it holds the type OID and an explicit [0] around the value, a UTF8String
    // (0x0C).
    return TestDer::sequence({TestDer::tlv(
        TestDer::context(0, true),
        TestDer::cat({TestDer::oid("1.3.6.1.5.5.7.8.4"),
                      TestDer::tlv(TestDer::context(0, true), TestDer::text(0x0C, "x"))}))});
}

struct SequenceCase {
    const char* name;
    Edit edit;
    uint64_t position;  // in a chain of 3: 1 anchor, 2 CA, 3 end entity
    // 0 when the extensions pass, otherwise the exact error number, so a case also fixes which
    // rule refused the certificate.
    int status;
    Options options = {};
};

class PKIXSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(PKIXSequence, Status) {
    const SequenceCase& c = GetParam();
    PKIXCheck checks;
    apply(checks, c.options);
    CertBuilder builder;
    builder.subject({{"CN", "Subject"}});
    c.edit(builder);
    auto cert = checks.make(builder);
    NUVChainState state(3);
    state.position = c.position;
    // The certificate is also its own first argument; no separate issuer certificate is built for
    // these cases.
    EXPECT_EQ(cert->validateExtensions(*cert, state), c.status);
}

const Edit kNone = [](CertBuilder&) {};
const Edit kCriticalCA = [](CertBuilder& b) { b.basicConstraints(true); };

// Gives a CA case the critical BasicConstraints it needs, so it is not refused with 575051 for
// lacking them. The capture copies more, since the returned edit outlives this call.
Edit withCA(Edit more) {
    return [=](CertBuilder& b) {
        b.basicConstraints(true);
        more(b);
    };
}

// 575051 is the refusal for missing or non-critical BasicConstraints, and
// allowNonCriticalBasicConstraints lifts only that one. In the last case the anchor at position 1
// of 3 has path length 0, but the CA at position 2 is one intermediate below it; 1 exceeds 0,
// hence 575027.
INSTANTIATE_TEST_SUITE_P(
    BasicConstraints, PKIXSequence,
    testing::Values(
        SequenceCase{"CriticalCA", kCriticalCA, 2, 0},
        SequenceCase{"CAWithoutExtensions", kNone, 2, 575051},
        // With the option the X.509 rule decides: a v3 CA needs BasicConstraints.
        SequenceCase{"CAWithoutExtensionsAllowed", kNone, 2, 575025, {.allowNonCriticalBasicConstraints = 1}},
        SequenceCase{"V1CAWithoutExtensionsAllowed", [](CertBuilder& b) { b.version(1); }, 2, 0,
                     {.allowNonCriticalBasicConstraints = 1}},
        SequenceCase{"V1CAWhenTheMethodRequiresThem", [](CertBuilder& b) { b.version(1); }, 2, 575025,
                     {.allowNonCriticalBasicConstraints = 1, .requireCABasicConstraints = 1}},
        SequenceCase{"NonCriticalCA", [](CertBuilder& b) { b.basicConstraints(true, {}, false); }, 2, 575051},
        SequenceCase{"NonCriticalCAAllowed", [](CertBuilder& b) { b.basicConstraints(true, {}, false); }, 2, 0,
                     {.allowNonCriticalBasicConstraints = 1}},
        SequenceCase{"NonCriticalAnchor", [](CertBuilder& b) { b.basicConstraints(true, {}, false); }, 1, 575051},
        SequenceCase{"CriticalNotCA", [](CertBuilder& b) { b.basicConstraints(false); }, 2, 575025},
        SequenceCase{"PathLengthOfTheBaseRule", [](CertBuilder& b) { b.basicConstraints(true, 0); }, 1, 575027}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

// All at position 2. The last case carries only client authentication with the purpose check on,
// which WrongPurpose at position 3 refuses with 575063; for a CA it passes.
INSTANTIATE_TEST_SUITE_P(
    CAOnly, PKIXSequence,
    testing::Values(
        // The KeyUsage of a CA binds whether or not it is critical.
        SequenceCase{"NonCriticalKeyUsageWithoutCertSign",
                     withCA([](CertBuilder& b) { b.keyUsage(CertBuilder::DigitalSignature, false); }), 2, 575028},
        SequenceCase{"CriticalIssuerAltNameOfNoHandledForm",
                     withCA([](CertBuilder& b) { b.rawExtension(SN_issuer_alt_name, true, otherNameOnly()); }), 2,
                     575024},
        SequenceCase{"ExtendedKeyUsageOfACAIsNotExamined",
                     withCA([](CertBuilder& b) { b.extendedKeyUsage({kClientAuth}); }), 2, 0,
                     {.checkSSLExtendedKeyUsage = 1}}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

// All at position 3, the end of the chain. A certificate with cA true may stand here and missing
// BasicConstraints are no error, while unknown critical extensions and duplicates are still
// refused.
INSTANTIATE_TEST_SUITE_P(
    EndEntity, PKIXSequence,
    testing::Values(
        SequenceCase{"NoExtensions", kNone, 3, 0},
        SequenceCase{"WithCATrue", kCriticalCA, 3, 0},
        SequenceCase{"CAChecksAreNotRun",
                     [](CertBuilder& b) {
                         // Each of the three extensions would be refused at position 2, the
                         // KeyUsage with 575028 and the issuer alternative name with 575024. One
                         // certificate carries them all, so a 0 shows that none of them was held
                         // against it.
                         b.basicConstraints(false, 3, false);
                         b.keyUsage(CertBuilder::DigitalSignature, false);
                         b.rawExtension(SN_issuer_alt_name, true, otherNameOnly());
                     },
                     3, 0},
        SequenceCase{"CriticalSubjectAltNameOfNoHandledForm",
                     [](CertBuilder& b) { b.rawExtension(SN_subject_alt_name, true, otherNameOnly()); }, 3, 575030},
        SequenceCase{"WrongPurpose", [](CertBuilder& b) { b.extendedKeyUsage({kClientAuth}); }, 3, 575063,
                     {.checkSSLExtendedKeyUsage = 1}},
        SequenceCase{"UnknownCriticalExtension",
                     [](CertBuilder& b) { b.rawExtension("1.3.6.1.4.1.55555.9", true, TestDer::tlv(0x05, {})); }, 3,
                     575019},
        SequenceCase{"DuplicateExtension",
                     [](CertBuilder& b) {
                         // The builder has to keep both copies; if the second call replaced the
                         // first, there would be no duplicate to refuse with 575020.
                         b.keyUsage(CertBuilder::DigitalSignature);
                         b.keyUsage(CertBuilder::DigitalSignature);
                     },
                     3, 575020}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

struct PurposeCase {
    const char* name;
    std::vector<std::string> purposes;  // empty for no ExtendedKeyUsage
    uint8_t check;
    uint8_t peerIsClient;
    int status;
};

class ExtendedKeyUsage : public testing::TestWithParam<PurposeCase> {};

TEST_P(ExtendedKeyUsage, Status) {
    const PurposeCase& c = GetParam();
    PKIXCheck checks;
    apply(checks, {.checkSSLExtendedKeyUsage = c.check, .sslPeerIsClient = c.peerIsClient});
    CertBuilder builder;
    if (!c.purposes.empty()) builder.extendedKeyUsage(c.purposes);
    // Calls this one step directly, without a chain state, so position plays no part.
    EXPECT_EQ(checks.make(builder)->validateExtendedKeyUsage(), c.status);
}

// The first four cross both purposes with both kinds of peer, and only the matching pairs pass.
// One suitable entry is enough, even after another: email protection followed by server
// authentication satisfies a server. With check 0, the purpose refused in the first case is
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtendedKeyUsage,
    testing::Values(PurposeCase{"ClientAuthForAServer", {kClientAuth}, 1, 0, 575063},
                    PurposeCase{"ClientAuthForAClient", {kClientAuth}, 1, 1, 0},
                    PurposeCase{"ServerAuthForAServer", {kServerAuth}, 1, 0, 0},
                    PurposeCase{"ServerAuthForAClient", {kServerAuth}, 1, 1, 575063},
                    PurposeCase{"AnyPurposeForAServer", {kAnyPurpose}, 1, 0, 0},
                    PurposeCase{"AnyPurposeForAClient", {kAnyPurpose}, 1, 1, 0},
                    PurposeCase{"WantedPurposeAfterAnother", {kEmailProtection, kServerAuth}, 1, 0, 0},
                    PurposeCase{"NoExtension", {}, 1, 0, 0},
                    PurposeCase{"NotChecked", {kClientAuth}, 0, 0, 0}),
    [](const testing::TestParamInfo<PurposeCase>& info) { return std::string(info.param.name); });

struct ChainingCase {
    const char* name;
    Edit subject;  // the certificate checked, issued by CN=CA
    Edit issuer;   // the issuer's certificate, subject CN=CA
    int status;
};

class PKIXNameChaining : public testing::TestWithParam<ChainingCase> {};

TEST_P(PKIXNameChaining, Status) {
    const ChainingCase& c = GetParam();
    PKIXCheck checks;
    CertBuilder issuerBuilder;
    issuerBuilder.subject(kCA);
    c.issuer(issuerBuilder);
    CertBuilder subjectBuilder;
    subjectBuilder.issuer(kCA).subject({{"CN", "Subject"}});
    // Edits run after the names are set, so a case can replace them, as emptySubject does.
    c.subject(subjectBuilder);
    auto issuer = checks.make(issuerBuilder);
    auto subject = checks.make(subjectBuilder);
    NUVChainState state(3);
    state.position = 3;
    EXPECT_EQ(subject->validateNameChaining(*issuer, state), c.status);
}

// unused counts the trailing bits of the last byte that do not belong to the BIT STRING: 0xA4 with
// 1 unused is the 7 bits 1010010.
Edit issuerId(Bytes bits, int unused = 0) {
    return [=](CertBuilder& b) { b.issuerUniqueId(bits, unused); };
}
Edit subjectId(Bytes bits, int unused = 0) {
    return [=](CertBuilder& b) { b.subjectUniqueId(bits, unused); };
}
Edit emptySubject(Edit more) {
    return [=](CertBuilder& b) {
        b.subject(TestName{});
        more(b);
    };
}
// Criticality decides whether this makes up for an empty subject: 575047 when it is not critical,
// 0 when it is.
Edit altName(bool critical) {
    return [=](CertBuilder& b) { b.subjectAltName({TestGeneralName::dns("host.example")}, critical); };
}

// Unique identifiers are compared only when the subject has an issuerUniqueID and the issuer a
// subjectUniqueID; one alone passes. Lengths count in whole bytes: 7 bits round up to (7 + 7) / 8
// = 1, the same as 8 bits, whereas 0xA5 against 0xA5 0x00 is 1 byte against 2 and gives 575048.
INSTANTIATE_TEST_SUITE_P(
    Cases, PKIXNameChaining,
    testing::Values(
        ChainingCase{"Chained", kNone, kNone, 0},
        ChainingCase{"TheX509RuleFirst",
                     [](CertBuilder& b) {
                         // Breaks two rules at once, a wrong issuer name (575046) and an empty
                         // subject (575047); the expected 575046 fixes that the issuer name is
                         // checked first.
                         b.issuer({{"CN", "Other"}});
                         b.subject(TestName{});
                     },
                     kNone, 575046},
        ChainingCase{"EmptySubject", emptySubject(kNone), kNone, 575047},
        ChainingCase{"EmptySubjectNonCriticalAltName", emptySubject(altName(false)), kNone, 575047},
        ChainingCase{"EmptySubjectCriticalAltName", emptySubject(altName(true)), kNone, 0},
        ChainingCase{"SameUniqueIds", issuerId({0xA5}), subjectId({0xA5}), 0},
        ChainingCase{"DifferentUniqueIds", issuerId({0xA5}), subjectId({0xA4}), 575048},
        ChainingCase{"DifferentLengths", issuerId({0xA5}), subjectId({0xA5, 0x00}), 575048},
        // Both are one whole byte once rounded up.
        ChainingCase{"SevenBitsAgainstEight", issuerId({0xA4}, 1), subjectId({0xA4}), 0},
        ChainingCase{"OnlyTheIssuerIdOfTheSubject", issuerId({0xA5}), kNone, 0},
        ChainingCase{"OnlyTheSubjectIdOfTheIssuer", kNone, subjectId({0xA5}), 0},
        // The issuer's own issuerUniqueID is not what is compared.
        ChainingCase{"IssuersOtherId", issuerId({0xA5}), issuerId({0xA4}), 0}),
    [](const testing::TestParamInfo<ChainingCase>& info) { return std::string(info.param.name); });

}  // namespace
