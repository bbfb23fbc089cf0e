// Certificates and CRLs as the ASN.1 model decodes them: every extension
// kind the checks read, optional and DEFAULT fields, the received bytes of
// the signed part, revoked-entry look-up, and truncated input.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <openssl/objects.h>

#include "support/certbuilder.h"
#include "nuvasnutility.h"
#include "support/crlbuilder.h"
#include "x509/nuvasnaccessdescription.h"
#include "x509/nuvasncertificatelistex.h"
#include "x509/nuvasndistributionpoint.h"
#include "x509/nuvasnoid.h"
#include "x509/nuvasnpolicyinformation.h"
#include "x509/nuvasnpolicymapping.h"
#include "x509/nuvasnx509certificate.h"
#include "x509/nuvasnxauthoritykeyid.h"
#include "x509/nuvasnxbasicconstraints.h"
#include "x509/nuvasnxinhibitanypolicy.h"
#include "x509/nuvasnxissuingdistributionpoint.h"
#include "x509/nuvasnxkeyusage.h"
#include "x509/nuvasnxnameconstraints.h"
#include "x509/nuvasnxpolicyconstraints.h"
#include "x509/nuvasnxprivatekeyusageperiod.h"

namespace {

using Bytes = TestDer::Bytes;
using GN = NUVASNGeneralName;
using Names = NUVASNSequenceOf<NUVASNGeneralName>;

// These names serve twice: the builders write them into certificates and CRLs, and the tests
// decode their der() on its own to have a name to compare the parsed issuer and subject with.
const TestName kRoot{{"CN", "Root"}};
const TestName kLeaf{{"O", "Example"}, {"CN", "Leaf"}};
// The CRL checks use these values too, so they hold only while CrlBuilder starts from the same
// default thisUpdate and nextUpdate as CertBuilder does for its validity.
constexpr time_t kStart = SignedBuilder<CertBuilder>::kDefaultStart;
constexpr time_t kEnd = SignedBuilder<CertBuilder>::kDefaultEnd;

// The key is created on the first call and then shared, so its set-up cost is paid once and it
// does not depend on the initialization order of globals in other source files.
const TestKey& signingKey() {
    static const TestKey key = TestKey::ecP256();
    return key;
}

// Decodes the whole input into the object.
int decode(NUVASNObject& object, const Bytes& der) {
    // The cursor only views the bytes in der, and read moves it past what it consumed. Several
    // tests pass a temporary vector here, so what they check afterwards needs an object that does
    // not point back into its input.
    NUVASNCBuffer cursor(der.data(), static_cast<uint32_t>(der.size()));
    int rc = object.read(cursor);
    // An error from read wins. Only after a successful read do left-over bytes count, and they
    // turn success into NUVASN_ERR_TRAILING, so a zero result means that the input was exactly one
    // element.
    return rc != 0 ? rc : (cursor.length == 0 ? 0 : NUVASN_ERR_TRAILING);
}

// The view belongs to the object it came from. Copying it out keeps the result usable after that
// object is changed or its encoding is invalidated.
Bytes bytesOf(const NUVASNCBuffer& view) { return Bytes(view.data, view.data + view.length); }
Bytes textOf(const std::string& s) { return Bytes(s.begin(), s.end()); }
// The caller picks the constructed flag, because an IMPLICIT tag keeps the form of the type it
// replaces while an EXPLICIT wrapper is constructed. For example, tagged(2, false, {5}) gives the
// octets 82 01 05.
Bytes tagged(int number, bool constructed, const Bytes& contents) {
    return TestDer::tlv(TestDer::context(number, constructed), contents);
}
Bytes oid(const char* dotted) { return TestDer::oid(dotted); }

std::string dotted(const unsigned long* arcs, unsigned int count) {
    std::string text;
    for (unsigned int i = 0; i < count; ++i) {
        if (i) text += '.';
        text += std::to_string(arcs[i]);
    }
    return text;
}

// The first element inside a constructed element, with its header.
Bytes firstInner(const Bytes& der) {
    // Parsing a header leaves the cursor where it is. That is why the cursor is advanced by hand
    // past the outer header, and why it still points at the inner header when the result is
    // copied.
    NUVASNCBuffer cursor(der.data(), static_cast<uint32_t>(der.size()));
    NUVASNHeader outer, inner;
    // EXPECT is used here and in the two helpers below because the ASSERT macros return without a
    // value and so do not compile in a function that returns one.
    EXPECT_EQ(NUVASNHeader::parse(cursor, outer), 0);
    cursor.advance(outer.headerLength);
    EXPECT_EQ(NUVASNHeader::parse(cursor, inner), 0);
    // Both parts of the inner length are needed: the header parse reports the contents length
    // without the tag and length octets.
    return Bytes(cursor.data, cursor.data + inner.headerLength + inner.length);
}

long longOf(const NUVASNInteger& value) {
    // Starts at a value that none of the tests expects, so a failed read also shows up in the
    // caller's comparison and not only in the EXPECT here.
    long n = -1;
    EXPECT_EQ(value.get_value(n), 0);
    return n;
}

long secondsOf(const NUVASNTime& time) {
    long n = 0;
    EXPECT_EQ(time.get_value(n), 0);
    return n;
}

// One extension value: its DER, the object it decodes into and what must be
// read from it.
struct ValueCase {
    const char* name;
    // Null with a count of zero for a value outside an extension. Otherwise it points at one of
    // the NUVASNOID arrays and is not owned.
    const unsigned long* arcs;
    unsigned int arcCount;
    bool critical;
    // Serves as input and as expected output: the tests compare the re-encoded object with these
    // same octets. A new case therefore has to be written in DER, with members equal to their
    // DEFAULT left out.
    Bytes der;
    // Gives a new, empty object on each call, so no decode can see what an earlier one left
    // behind. The truncation test relies on this, as it makes an object for each length it tries.
    std::function<std::unique_ptr<NUVASNObject>()> make;
    // Receives the object through its base class and casts it back without a run-time check, so it
    // may be given only objects that came from make of the same case.
    std::function<void(const NUVASNObject&)> check;
};

// A value outside an extension.
template <class T, class F>
ValueCase value(const char* name, Bytes der, F check) {
    // The check is captured by copy because the case outlives this call. The static_cast in the
    // last lambda is valid because the make lambda just before it creates exactly a T.
    return {name,
            nullptr,
            0,
            false,
            std::move(der),
            [] { return std::make_unique<T>(0); },
            [check](const NUVASNObject& v) { check(static_cast<const T&>(v)); }};
}

// The value of an extension with this identifier.
template <class T, std::size_t N, class F>
ValueCase value(const char* name, const unsigned long (&arcs)[N], bool critical, Bytes der, F check) {
    // Builds on the overload without an identifier and then fills in the rest. N is deduced from
    // the array, so the arc count cannot drift from the constant; passing a plain pointer would
    // not compile.
    ValueCase c = value<T>(name, std::move(der), check);
    c.arcs = arcs;
    c.arcCount = static_cast<unsigned int>(N);
    c.critical = critical;
    return c;
}

// A value of every extension kind, each with more than its mandatory part.
std::vector<ValueCase> everyKind() {
    using O = NUVASNOID;
    // The order of the list below matters: certWithEveryKind adds the extensions in this order and
    // the decoding test pairs them with the cases by index. The result has to be the same on each
    // call, since that test calls this function twice.
    const Bytes uri = TestGeneralName::uri("http://crl.example/a.crl").der();
    const Bytes rootDir = TestGeneralName::dirName(kRoot).der();
    // One attribute type and value, a common name held as a UTF8String (tag 0x0C). The third
    // distribution point below uses it as a name relative to the CRL issuer.
    const Bytes cnAttribute = TestDer::sequence({oid("2.5.4.3"), TestDer::text(0x0C, "Sub")});
    return {
        value<NUVASNXAuthorityKeyID>(
            "AuthorityKeyIdentifier", O::VALUE_AuthorityKeyIdentifier, false,
            TestDer::sequence({tagged(0, false, {1, 2, 3}), tagged(1, true, rootDir), tagged(2, false, {5})}),
            [](const NUVASNXAuthorityKeyID& v) {
                // The three members carry the tags [0], [1] and [2]. The issuer list takes its tag
                // implicitly, so the directory name sits directly inside [1] without a SEQUENCE
                // header of its own.
                EXPECT_EQ(v.keyIdentifier.content(), Bytes({1, 2, 3}));
                ASSERT_EQ(v.authorityCertIssuer.size(), 1u);
                EXPECT_EQ(v.authorityCertIssuer.at(0)->selected(), GN::DIRECTORY_NAME);
                EXPECT_EQ(longOf(v.authorityCertSerialNumber), 5);
            }),
        value<NUVASNOctetString>("SubjectKeyIdentifier", O::VALUE_SubjectKeyIdentifier, false,
                                 TestDer::tlv(TestDer::OctetString, {0xAA, 0xBB}),
                                 [](const NUVASNOctetString& v) {
                                     EXPECT_EQ(v.content(), Bytes({0xAA, 0xBB}));
                                 }),
        // digitalSignature, keyCertSign, cRLSign and decipherOnly (bit 8, in the second octet).
        value<NUVASNXKeyUsage>("KeyUsage", O::VALUE_KeyUsage, true, TestDer::bitString({0x86, 0x80}, 7),
                               [](const NUVASNXKeyUsage& v) {
                                   unsigned int mask = 0;
                                   ASSERT_EQ(v.get_value(mask), 0);
                                   // Bit i of the BIT STRING becomes 1 << i in the mask, although
                                   // the encoding counts from the high end of each octet. The
                                   // octet 0x86 sets bits 0, 5 and 6, and 0x80 in the second octet
                                   // sets bit 8: 0x01 + 0x20 + 0x40 + 0x100 = 0x161.
                                   EXPECT_EQ(mask, 0x161u);
                                   EXPECT_TRUE(v.has(NUVASNXKeyUsage::keyCertSign));
                                   EXPECT_FALSE(v.has(NUVASNXKeyUsage::keyEncipherment));
                                   EXPECT_TRUE(v.has(NUVASNXKeyUsage::decipherOnly));
                               }),
        value<NUVASNXPrivateKeyUsagePeriod>("PrivateKeyUsagePeriod", O::VALUE_PrivateKeyUsagePeriod, false,
                                            TestDer::sequence({tagged(1, false, textOf("20301231235959Z"))}),
                                            [](const NUVASNXPrivateKeyUsagePeriod& v) {
                                                // Only the member tagged [1] is in the input, so a
                                                // decoder that went by position instead of by tag
                                                // would put the time into notBefore.
                                                EXPECT_FALSE(v.notBefore.is_present());
                                                // This is 2030-12-31 23:59:59 UTC, one second before
                                                // 22280 whole days since 1970: 22280 * 86400 =
                                                // 1924992000.
                                                EXPECT_EQ(secondsOf(v.notAfter), 1924991999);
                                            }),
        value<Names>(
            "SubjectAltName", O::VALUE_SubjectAltName, false,
            TestGeneralName::names({TestGeneralName::dns("a.example"), TestGeneralName::email("x@a.example"),
                                    TestGeneralName::uri("http://a.example/"), TestGeneralName::ip({10, 0, 0, 1})}),
            [](const Names& v) {
                // The size is asserted and not merely expected, because the at() calls that follow
                // need the elements to be there. The same pattern recurs in the list checks below.
                ASSERT_EQ(v.size(), 4u);
                EXPECT_EQ(v.at(0)->selected(), GN::DNS_NAME);
                EXPECT_EQ(v.at(0)->dNSName.content(), textOf("a.example"));
                EXPECT_EQ(v.at(1)->selected(), GN::RFC822_NAME);
                EXPECT_EQ(v.at(2)->selected(), GN::URI);
                EXPECT_EQ(v.at(3)->selected(), GN::IP_ADDRESS);
                EXPECT_EQ(v.at(3)->iPAddress.content(), Bytes({10, 0, 0, 1}));
            }),
        value<Names>("IssuerAltName", O::VALUE_IssuerAltName, false, TestDer::sequence({rootDir}),
                     [](const Names& v) {
                         ASSERT_EQ(v.size(), 1u);
                         NUVASNx500Name root(0);
                         ASSERT_EQ(decode(root, kRoot.der()), 0);
                         // The name inside the GeneralName is compared with a separate decode of
                         // the same DER. It is reached through inner because a Name is a CHOICE,
                         // so its context tag has to be an explicit wrapper.
                         EXPECT_EQ(NUVASNx500Name::compare(v.at(0)->directoryName.inner, root), 0);
                     }),
        value<NUVASNXBasicConstraints>("BasicConstraints", O::VALUE_BasicConstraints, true,
                                       TestDer::sequence({TestDer::tlv(TestDer::Boolean, {0xFF}), TestDer::integer(3)}),
                                       [](const NUVASNXBasicConstraints& v) {
                                           // Set to the opposite of the expected value, so a
                                           // get_value that reported success without writing its
                                           // result would still fail the test. The other boolean
                                           // checks start the same way.
                                           bool ca = false;
                                           ASSERT_EQ(v.cA.get_value(ca), 0);
                                           EXPECT_TRUE(ca);
                                           EXPECT_EQ(longOf(v.pathLenConstraint), 3);
                                       }),
        value<NUVASNSequenceOf<NUVASNDistributionPoint>>(
            "CRLDistributionPoints", O::VALUE_CRLDistributionPoints, false,
            TestDer::sequence({TestDer::sequence({tagged(0, true, tagged(0, true, uri))}),
                               TestDer::sequence({TestDer::bitString({0x60}, 5, TestDer::context(1, false)),
                                                  tagged(2, true, rootDir)}),
                               TestDer::sequence({tagged(0, true, tagged(1, true, cnAttribute))})}),
            [](const NUVASNSequenceOf<NUVASNDistributionPoint>& v) {
                // The three points cover the different shapes: a full name alone, reasons with a
                // CRL issuer but no name, and a name relative to the issuer.
                ASSERT_EQ(v.size(), 3u);
                const NUVASNDistributionPoint& byUri = *v.at(0);
                ASSERT_TRUE(byUri.distributionPoint.is_present());
                // Two tags surround the URI: an outer [0] for the distributionPoint member and an
                // inner [0] that selects fullName. The outer one is explicit because the member is
                // a CHOICE, hence the step through inner.
                ASSERT_EQ(byUri.distributionPoint.inner.selected(), NUVASNDistributionPointName::FULL_NAME);
                ASSERT_EQ(byUri.distributionPoint.inner.fullName.size(), 1u);
                EXPECT_EQ(byUri.distributionPoint.inner.fullName.at(0)->selected(), GN::URI);
                EXPECT_FALSE(byUri.reasons.is_present());
                EXPECT_FALSE(byUri.cRLIssuer.is_present());
                const NUVASNDistributionPoint& byIssuer = *v.at(1);
                EXPECT_FALSE(byIssuer.distributionPoint.is_present());
                // The octet 0x60 is 0110 0000 with 5 unused bits, so bits 0 to 2 are encoded and
                // bits 1 and 2 are set. The superseded flag is bit 4, beyond the encoded bits, and
                // has to read as not set instead of failing.
                EXPECT_TRUE(byIssuer.reasons.has(NUVASNReasonFlags::keyCompromise));
                EXPECT_TRUE(byIssuer.reasons.has(NUVASNReasonFlags::cACompromise));
                EXPECT_FALSE(byIssuer.reasons.has(NUVASNReasonFlags::superseded));
                EXPECT_EQ(byIssuer.cRLIssuer.size(), 1u);
                const NUVASNDistributionPointName& relative = v.at(2)->distributionPoint.inner;
                EXPECT_EQ(relative.selected(), NUVASNDistributionPointName::NAME_RELATIVE_TO_CRL_ISSUER);
                // The implicit [1] replaces the SET header of the relative name, so the tag
                // directly holds the attribute and the decoded set has one element.
                EXPECT_EQ(relative.nameRelativeToCRLIssuer.size(), 1u);
            }),
        value<NUVASNSequenceOf<NUVASNObjectID>>(
            "ExtendedKeyUsage", O::VALUE_ExtendedKeyUsage, false,
            TestDer::sequence({oid("1.3.6.1.5.5.7.3.1"), oid("1.3.6.1.5.5.7.3.9")}),
            [](const NUVASNSequenceOf<NUVASNObjectID>& v) {
                ASSERT_EQ(v.size(), 2u);
                EXPECT_TRUE(nuvasn_oid_is(*v.at(0), NUVASNOID::VALUE_ExtendedKeyUsage_serverAuth));
                EXPECT_TRUE(nuvasn_oid_is(*v.at(1), NUVASNOID::VALUE_ExtendedKeyUsage_ocspSigning));
            }),
        value<NUVASNXIssuingDistributionPoint>(
            "IssuingDistributionPoint", O::VALUE_IssuingDistributionPoint, true,
            TestDer::sequence({tagged(0, true, tagged(0, true, uri)), tagged(2, false, {0xFF}),
                               TestDer::bitString({0x40}, 6, TestDer::context(3, false)), tagged(4, false, {0xFF})}),
            [](const NUVASNXIssuingDistributionPoint& v) {
                // The first and last flags are left out of the input and must come back as their
                // default of FALSE, while the middle two are encoded as TRUE. Each variable starts
                // at the opposite value.
                bool user = true, ca = false, indirect = false, attribute = true;
                ASSERT_EQ(v.onlyContainsUserCerts.get_value(user), 0);
                ASSERT_EQ(v.onlyContainsCACerts.get_value(ca), 0);
                ASSERT_EQ(v.indirectCRL.get_value(indirect), 0);
                ASSERT_EQ(v.onlyContainsAttributeCerts.get_value(attribute), 0);
                EXPECT_FALSE(user);
                EXPECT_TRUE(ca);
                EXPECT_TRUE(indirect);
                EXPECT_FALSE(attribute);
                // The octet 0x40 with 6 unused bits encodes bits 0 and 1 and sets only bit 1,
                // which is keyCompromise.
                EXPECT_TRUE(v.onlySomeReasons.has(NUVASNReasonFlags::keyCompromise));
                EXPECT_EQ(v.distributionPoint.inner.selected(), NUVASNDistributionPointName::FULL_NAME);
            }),
        value<NUVASNSequenceOf<NUVASNPolicyInformation>>(
            "CertificatePolicies", O::VALUE_CertificatePolicies, false,
            TestDer::sequence({TestDer::sequence({oid("1.2.3.4"), TestDer::sequence({TestDer::sequence(
                                                                      {oid("1.3.6.1.5.5.7.2.1"),
                                                                       TestDer::text(0x16, "http://cps.example/")})})}),
                               TestDer::sequence({oid("2.5.29.32.0")})}),
            [](const NUVASNSequenceOf<NUVASNPolicyInformation>& v) {
                ASSERT_EQ(v.size(), 2u);
                EXPECT_EQ(v.at(0)->policyIdentifier.to_string(), "1.2.3.4");
                ASSERT_EQ(v.at(0)->policyQualifiers.size(), 1u);
                // The qualifier can be of any type, so the decoder keeps the element with its tag:
                // 0x16 in the input, which is 22, an IA5String.
                EXPECT_EQ(v.at(0)->policyQualifiers.at(0)->qualifier.element_tag(), 22u);
                EXPECT_TRUE(nuvasn_oid_is(v.at(1)->policyIdentifier, NUVASNOID::VALUE_CertificatePolicies_anyPolicy));
                // The second policy consists of its identifier alone, which shows that the
                // qualifiers are reported as absent and not as an empty list.
                EXPECT_FALSE(v.at(1)->policyQualifiers.is_present());
            }),
        value<NUVASNSequenceOf<NUVASNPolicyMapping>>(
            "PolicyMappings", O::VALUE_PolicyMappings, false,
            TestDer::sequence({TestDer::sequence({oid("1.2.3.4"), oid("1.2.3.5")})}),
            [](const NUVASNSequenceOf<NUVASNPolicyMapping>& v) {
                ASSERT_EQ(v.size(), 1u);
                EXPECT_EQ(v.at(0)->issuerDomainPolicy.to_string(), "1.2.3.4");
                EXPECT_EQ(v.at(0)->subjectDomainPolicy.to_string(), "1.2.3.5");
            }),
        value<NUVASNXNameConstraints>(
            "NameConstraints", O::VALUE_NameConstraints, true,
            TestDer::sequence({tagged(0, true, TestDer::sequence({TestGeneralName::dns("example.com").der()})),
                               tagged(1, true,
                                      TestDer::sequence({TestGeneralName::ip({10, 0, 0, 0, 255, 0, 0, 0}).der(),
                                                         tagged(0, false, {1}), tagged(1, false, {2})}))}),
            [](const NUVASNXNameConstraints& v) {
                ASSERT_EQ(v.permittedSubtrees.size(), 1u);
                const NUVASNGeneralSubtree& permitted = *v.permittedSubtrees.at(0);
                EXPECT_EQ(permitted.base.selected(), GN::DNS_NAME);
                // The permitted subtree encodes neither bound. The minimum then has its DEFAULT of
                // 0 and can still be read as a number, whereas the maximum is OPTIONAL without a
                // default and is absent.
                EXPECT_EQ(longOf(permitted.minimum), 0);
                EXPECT_FALSE(permitted.maximum.is_present());
                ASSERT_EQ(v.excludedSubtrees.size(), 1u);
                const NUVASNGeneralSubtree& excluded = *v.excludedSubtrees.at(0);
                EXPECT_EQ(excluded.base.selected(), GN::IP_ADDRESS);
                // Here both bounds are written out, with [0] holding 1 and [1] holding 2. A
                // minimum other than 0 is needed for the round trip to show that it is encoded at
                // all.
                EXPECT_EQ(longOf(excluded.minimum), 1);
                EXPECT_EQ(longOf(excluded.maximum), 2);
            }),
        value<NUVASNXPolicyConstraints>("PolicyConstraints", O::VALUE_PolicyConstraints, true,
                                        TestDer::sequence({tagged(1, false, {2})}),
                                        [](const NUVASNXPolicyConstraints& v) {
                                            // Only [1] is in the input, so the value 2 must land
                                            // in the second member and leave the first one absent.
                                            EXPECT_FALSE(v.requireExplicitPolicy.is_present());
                                            EXPECT_EQ(longOf(v.inhibitPolicyMapping), 2);
                                        }),
        value<NUVASNSequenceOf<NUVASNAccessDescription>>(
            "AuthorityInfoAccess", O::VALUE_AuthorityInfoAccess, false,
            TestDer::sequence(
                {TestDer::sequence({oid("1.3.6.1.5.5.7.48.1"), TestGeneralName::uri("http://ocsp.example/").der()}),
                 TestDer::sequence({oid("1.3.6.1.5.5.7.48.2"), TestGeneralName::uri("http://ca.example/").der()})}),
            [](const NUVASNSequenceOf<NUVASNAccessDescription>& v) {
                ASSERT_EQ(v.size(), 2u);
                EXPECT_TRUE(nuvasn_oid_is(v.at(0)->accessMethod, NUVASNOID::VALUE_PKIX_AD_OCSP));
                EXPECT_EQ(v.at(0)->accessLocation.uniformResourceIdentifier.content(), textOf("http://ocsp.example/"));
                EXPECT_TRUE(nuvasn_oid_is(v.at(1)->accessMethod, NUVASNOID::VALUE_PKIX_AD_CAIssuers));
            }),
        value<NUVASNXinhibitAnyPolicy>("inhibitAnyPolicy", O::VALUE_inhibitAnyPolicy, true, TestDer::integer(1),
                                       [](const NUVASNXinhibitAnyPolicy& v) { EXPECT_EQ(longOf(v), 1); }),
    };
}

Bytes certWithEveryKind() {
    CertBuilder builder;
    builder.subject(kLeaf).issuer(kRoot);
    // The DER goes in unchanged and the identifier is turned into text for the builder. Because
    // the values are raw, the certificate tests the decoder against these octets and not against
    // the builder's own extension helpers.
    for (const ValueCase& c : everyKind()) builder.rawExtension(dotted(c.arcs, c.arcCount), c.critical, c.der);
    return builder.sign(signingKey());
}

Bytes crlWithEntries() {
    // Several tests depend on the entries and their order: serial 7, serial 128 with its leading
    // zero octet, serial 3 at index 2, and serial 7 again with a later date. Only the first entry
    // has an entry extension, which tells the two entries for 7 apart.
    return CrlBuilder()
        .issuer(kRoot)
        .revoke(7, kStart + 10, 1)
        .revoke(Bytes{0x00, 0x80}, kStart + 20)
        .revoke(3, kStart + 30)
        .revoke(7, kStart + 40)
        .crlNumber(5)
        .authorityKeyId({1, 2})
        .sign(signingKey());
}

TEST(X509CertTest, EveryExtensionKindDecodesAndReencodes) {
    // A second list equal to the one that goes into the certificate, so entry i here describes
    // extension i there.
    const std::vector<ValueCase> kinds = everyKind();
    NUVASNx509Certificate cert(0);
    ASSERT_EQ(decode(cert, certWithEveryKind()), 0);
    // The encoded number is one less than the name of the version, so a v3 certificate reads as 2.
    EXPECT_EQ(cert.get_version(), 2);
    const NUVASNx509Extensions* list = cert.extensions();
    ASSERT_NE(list, nullptr);
    // Has to stop the test on a mismatch, since the loop indexes both lists with the same counter.
    ASSERT_EQ(list->size(), kinds.size());
    for (unsigned int i = 0; i < kinds.size(); ++i) {
        const ValueCase& c = kinds[i];
        SCOPED_TRACE(c.name);
        const NUVASNx509Extension& extension = *list->at(i);
        EXPECT_TRUE(extension.extnID.is_equal(c.arcs, c.arcCount));
        EXPECT_EQ(extension.is_critical(), c.critical);
        std::unique_ptr<NUVASNObject> decoded = c.make();
        // Decodes the octets held in the extension's OCTET STRING into the object made for this
        // kind. The types have to match, as a different one is refused by its tag.
        ASSERT_EQ(extension.decode_value_into(*decoded), 0);
        c.check(*decoded);
        // The value classes write what they read: tags, OPTIONAL and DEFAULT members.
        decoded->invalidate_encoding();
        // With the kept encoding dropped, get_encoding has to write the value again from its
        // members. Without that step the comparison could be met by handing back the octets that
        // were read.
        EXPECT_EQ(bytesOf(decoded->get_encoding()), c.der);
    }
}

// Members left out decode to their defaults or to absent, and re-encode to
// the same empty form.
TEST(X509CertTest, AbsentMembersReadAsDefaults) {
    // The two octets 30 00. Four of the cases share this input; PolicyQualifierInfo cannot,
    // because its identifier is mandatory and only its qualifier may be missing.
    const Bytes empty = TestDer::sequence({});
    const std::vector<ValueCase> cases = {
        value<NUVASNXBasicConstraints>("BasicConstraints", empty,
                                       [](const NUVASNXBasicConstraints& v) {
                                           // Starts as true so that the FALSE seen below has to
                                           // come from the default and not from the variable.
                                           bool ca = true;
                                           ASSERT_EQ(v.cA.get_value(ca), 0);
                                           EXPECT_FALSE(ca);
                                           EXPECT_FALSE(v.pathLenConstraint.is_present());
                                       }),
        value<NUVASNXIssuingDistributionPoint>("IssuingDistributionPoint", empty,
                                               [](const NUVASNXIssuingDistributionPoint& v) {
                                                   bool indirect = true;
                                                   ASSERT_EQ(v.indirectCRL.get_value(indirect), 0);
                                                   EXPECT_FALSE(indirect);
                                                   EXPECT_FALSE(v.distributionPoint.is_present());
                                                   EXPECT_FALSE(v.onlySomeReasons.is_present());
                                               }),
        value<NUVASNXAuthorityKeyID>("AuthorityKeyIdentifier", empty,
                                     [](const NUVASNXAuthorityKeyID& v) {
                                         EXPECT_FALSE(v.keyIdentifier.is_present());
                                         EXPECT_FALSE(v.authorityCertIssuer.is_present());
                                         EXPECT_FALSE(v.authorityCertSerialNumber.is_present());
                                     }),
        value<NUVASNXPolicyConstraints>("PolicyConstraints", empty,
                                        [](const NUVASNXPolicyConstraints& v) {
                                            EXPECT_FALSE(v.requireExplicitPolicy.is_present());
                                            EXPECT_FALSE(v.inhibitPolicyMapping.is_present());
                                        }),
        value<NUVASNPolicyQualifierInfo>(
            "PolicyQualifierInfo", TestDer::sequence({oid("1.3.6.1.5.5.7.2.2")}),
            [](const NUVASNPolicyQualifierInfo& v) { EXPECT_FALSE(v.qualifier.is_present()); }),
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<NUVASNObject> decoded = c.make();
        ASSERT_EQ(decode(*decoded, c.der), 0);
        c.check(*decoded);
        decoded->invalidate_encoding();
        // A default that was filled in while reading must not be written out, or the empty
        // SEQUENCE would come back longer than it was.
        EXPECT_EQ(bytesOf(decoded->get_encoding()), c.der);
    }
}

TEST(X509CertTest, MalformedValuesAreRefused) {
    struct Case {
        const char* name;
        Bytes der;
        std::function<std::unique_ptr<NUVASNObject>()> make;
    };
    // Each input is well formed at the outer level and breaks one rule inside, so the refusal has
    // to come from the value class. In the first, the INTEGER is accepted as the path length with
    // cA taken as default, and the BOOLEAN after it then has no place.
    const Case cases[] = {
        {"members out of order", TestDer::sequence({TestDer::integer(3), TestDer::tlv(TestDer::Boolean, {0xFF})}),
         [] { return std::make_unique<NUVASNXBasicConstraints>(0); }},
        {"unused bits beyond 7", TestDer::bitString({0x80}, 8), [] { return std::make_unique<NUVASNXKeyUsage>(0); }},
        {"unknown distribution point name form",
         TestDer::sequence({tagged(0, true, tagged(2, true, TestDer::sequence({})))}),
         [] { return std::make_unique<NUVASNDistributionPoint>(0); }},
        {"explicit tag without a value", TestDer::sequence({tagged(0, true, {})}),
         [] { return std::make_unique<NUVASNDistributionPoint>(0); }},
        {"empty permitted subtrees", TestDer::sequence({tagged(0, true, {})}),
         [] { return std::make_unique<NUVASNXNameConstraints>(0); }},
        {"access description without location", TestDer::sequence({TestDer::sequence({oid("1.3.6.1.5.5.7.48.1")})}),
         [] { return std::make_unique<NUVASNSequenceOf<NUVASNAccessDescription>>(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Any error will do, because the inputs fail for different reasons. The temporary object
        // lives until the end of the full expression, so dereferencing make() here is valid.
        EXPECT_NE(decode(*c.make(), c.der), 0);
    }
}

TEST(X509CertTest, ExtensionValueMustBeExactlyOneElement) {
    NUVASNx509Extension extension(0);
    ASSERT_EQ(extension.extnID.set_value(NUVASNOID::VALUE_inhibitAnyPolicy,
                                         NUVASN_OID_COUNT(NUVASNOID::VALUE_inhibitAnyPolicy)),
              0);
    // The octets 02 01 01 00: a complete INTEGER followed by one byte too many.
    const Bytes withTrailer = TestDer::cat({TestDer::integer(1), {0x00}});
    ASSERT_EQ(extension.extnValue.set_value(withTrailer.data(), static_cast<unsigned int>(withTrailer.size())), 0);
    NUVASNXinhibitAnyPolicy skipCerts(0);
    // The INTEGER decodes, but the extra byte has to turn that into an error; otherwise data could
    // sit unnoticed behind an extension's value.
    EXPECT_EQ(extension.decode_value_into(skipCerts), NUVASN_ERR_TRAILING);
    NUVASNXBasicConstraints wrongType(0);
    // The same octets read as a SEQUENCE type fail on the first tag, so the tag error is reported
    // and the trailing byte is not reached.
    EXPECT_EQ(extension.decode_value_into(wrongType), NUVASN_ERR_TAG);
}

struct HeaderCase {
    const char* name;
    // Counts from 1 as the builder does, whereas the version member below is the number as
    // encoded, one lower. With 1 the field is left out altogether because v1 is the DEFAULT.
    int builderVersion;
    bool uniqueIds;
    bool extensions;
    int version;
};

// GoogleTest finds this through the argument's namespace and prints the case name in place of a
// dump of the struct's bytes, so it has to stay in the same namespace as HeaderCase.
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }

class X509CertHeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(X509CertHeaderTest, VersionUniqueIdsAndExtensionsFollowTheEncoding) {
    const HeaderCase& c = GetParam();
    CertBuilder builder;
    builder.version(c.builderVersion).serial(0x1234).subject(kLeaf).issuer(kRoot);
    if (c.uniqueIds) builder.issuerUniqueId({0xA5}, 1).subjectUniqueId({0x01, 0x02});
    if (c.extensions) builder.basicConstraints(false);
    const Bytes der = builder.sign(signingKey());
    NUVASNx509Certificate cert(0);
    ASSERT_EQ(decode(cert, der), 0);
    EXPECT_EQ(cert.get_version(), c.version);
    EXPECT_EQ(cert.fields().tbsCertificate.version.is_present(), c.builderVersion != 1);
    EXPECT_EQ(longOf(cert.serial()), 0x1234);
    NUVASNx500Name root(0), leaf(0);
    ASSERT_EQ(decode(root, kRoot.der()), 0);
    ASSERT_EQ(decode(leaf, kLeaf.der()), 0);
    EXPECT_EQ(NUVASNx500Name::compare(cert.issuer(), root), 0);
    EXPECT_EQ(NUVASNx500Name::compare(cert.subject(), leaf), 0);
    EXPECT_EQ(cert.fields().tbsCertificate.issuerUniqueID.is_present(), c.uniqueIds);
    EXPECT_EQ(cert.fields().tbsCertificate.subjectUniqueID.is_present(), c.uniqueIds);
    if (c.uniqueIds) {
        EXPECT_EQ(cert.fields().tbsCertificate.issuerUniqueID.bit_count(), 7u);
        EXPECT_EQ(cert.fields().tbsCertificate.subjectUniqueID.bit_count(), 16u);
    }
    EXPECT_EQ(cert.extensions_present(), c.extensions);
    EXPECT_EQ(cert.extensions() != nullptr, c.extensions);
    cert.invalidate_encoding();
    EXPECT_EQ(bytesOf(cert.get_encoding()), der);
}

// The last case encodes the version number 3, one above v3. Decoding neither refuses nor clamps it
// and still reads the extensions, so judging the version is left to the caller.
INSTANTIATE_TEST_SUITE_P(Headers, X509CertHeaderTest,
                         testing::Values(HeaderCase{"v1WithoutVersionField", 1, false, false, 0},
                                         HeaderCase{"v2WithUniqueIds", 2, true, false, 1},
                                         HeaderCase{"v3WithExtensions", 3, true, true, 2},
                                         HeaderCase{"versionValue3KeptAsDecoded", 4, false, true, 3}));

// A signer may write a DEFAULT value out (an explicit v1, critical FALSE).
// The signed bytes are the received ones; re-encoding leaves the default out.
TEST(X509CertTest, SignedPartIsKeptAsReceivedWhileReencodingIsDer) {
    struct Case {
        const char* name;
        Bytes redundantVersion;
        Bytes redundantCritical;
    };
    const Case cases[] = {
        {"explicit v1", tagged(0, true, TestDer::integer(0)), {}},
        {"explicit critical FALSE", {}, TestDer::tlv(TestDer::Boolean, {0x00})},
    };
    const TestKey& key = signingKey();
    const Bytes algorithm = key.signatureAlgorithm(key.defaultDigest());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tbs = [&](const Bytes& version, const Bytes& critical) {
            const Bytes extension =
                TestDer::sequence({oid("2.5.29.14"), critical,
                                   TestDer::tlv(TestDer::OctetString, TestDer::tlv(TestDer::OctetString, {1}))});
            return TestDer::sequence(
                {version, TestDer::integer(9), algorithm, kRoot.der(),
                 TestDer::sequence({TestDer::time(kStart, TimeForm::Auto), TestDer::time(kEnd, TimeForm::Auto)}),
                 kRoot.der(), key.publicKeyDer(), tagged(3, true, TestDer::sequence({extension}))});
        };
        const Bytes received = tbs(c.redundantVersion, c.redundantCritical);
        const Bytes der =
            TestDer::sequence({received, algorithm, TestDer::bitString(key.sign(received, key.defaultDigest()), 0)});
        // A decode, and a copy that reads the certificate the cache keeps
        // (the same bytes decoded twice before).
        const NUVASNCBuffer view(der.data(), static_cast<uint32_t>(der.size()));
        NUVASNx509Certificate decoded(0), reader(0);
        ASSERT_EQ(decode(decoded, der), 0);
        for (int i = 0; i < 2; ++i) {
            NUVASNx509Certificate kept(0);
            NUVASNUtility::setDEREncoding(view, kept);
        }
        NUVASNUtility::setDEREncoding(view, reader);
        for (NUVASNx509Certificate* cert : {&decoded, &reader}) {
            EXPECT_EQ(cert->get_version(), 0);
            EXPECT_FALSE(cert->extensions()->at(0)->is_critical());
            EXPECT_EQ(bytesOf(cert->tbs_encoding()), received);
            EXPECT_EQ(bytesOf(cert->get_encoding()), der);
            cert->invalidate_encoding();
            EXPECT_EQ(bytesOf(cert->tbs_encoding()), tbs({}, {}));
        }
        NUVASNx509Certificate later(0);
        NUVASNUtility::setDEREncoding(view, later);
        EXPECT_EQ(bytesOf(later.tbs_encoding()), received);
    }
}

TEST(X509CertTest, BuiltExtensionWritesCriticalOnlyWhenTrue) {
    NUVASNx509Extension extension(0);
    ASSERT_EQ(extension.extnID.set_value("2.5.29.15"), 0);
    // A complete BIT STRING element: 1 unused bit and the octet 0x06, which sets bits 5 and 6,
    // keyCertSign and cRLSign.
    const unsigned char usage[] = {0x03, 0x02, 0x01, 0x06};
    ASSERT_EQ(extension.extnValue.set_value(usage, sizeof usage), 0);
    const Bytes id = oid("2.5.29.15");
    const Bytes value = TestDer::tlv(TestDer::OctetString, Bytes(usage, usage + sizeof usage));
    ASSERT_EQ(extension.critical.set_value(false), 0);
    // Setting critical to false explicitly still writes nothing, since FALSE is the DEFAULT and
    // DER omits it.
    EXPECT_EQ(bytesOf(extension.get_encoding()), TestDer::sequence({id, value}));
    ASSERT_EQ(extension.critical.set_value(true), 0);
    // There is no invalidate_encoding call since the previous get_encoding. Changing a member
    // therefore has to make the enclosing extension drop the encoding it produced a moment ago.
    EXPECT_EQ(bytesOf(extension.get_encoding()),
              TestDer::sequence({id, TestDer::tlv(TestDer::Boolean, {0xFF}), value}));
}

TEST(X509CertTest, RepeatedExtensionsAreKeptInOrder) {
    const Bytes der = CertBuilder()
                          .keyUsage(CertBuilder::KeyCertSign)
                          .rawExtension("1.2.3.4", false, TestDer::integer(1))
                          .keyUsage(CertBuilder::DigitalSignature, false)
                          .rawExtension("1.2.3.4", false, TestDer::integer(2))
                          .sign(signingKey());
    NUVASNx509Certificate cert(0);
    ASSERT_EQ(decode(cert, der), 0);
    const NUVASNx509Extensions& list = *cert.extensions();
    // All four must be kept: the decoder neither merges nor refuses repeated identifiers, so a
    // caller that wants to reject duplicates has to look for them itself.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_TRUE(nuvasn_oid_is(list.at(0)->extnID, NUVASNOID::VALUE_KeyUsage));
    EXPECT_TRUE(list.at(0)->is_critical());
    EXPECT_TRUE(nuvasn_oid_is(list.at(2)->extnID, NUVASNOID::VALUE_KeyUsage));
    // The two key usage extensions differ in the critical flag, which shows that index 2 is the
    // second one and not the first returned again.
    EXPECT_FALSE(list.at(2)->is_critical());
    NUVASNInteger second(0);
    ASSERT_EQ(list.at(3)->decode_value_into(second), 0);
    // The two private extensions have the same identifier and differ only in value, so reading 2
    // at index 3 proves that they kept their order.
    EXPECT_EQ(longOf(second), 2);
}

TEST(X509CertTest, CrlFieldsAndReceivedSignedPart) {
    const Bytes der = crlWithEntries();
    NUVASNCertificateListEx crl(0);
    ASSERT_EQ(decode(crl, der), 0);
    // The first element inside the CRL is the part that the signature covers, and it has to
    // include its own tag and length octets.
    EXPECT_EQ(bytesOf(crl.signed_encoding()), firstInner(der));
    // The version is written as 1 for a v2 CRL; the next test shows that a v1 CRL has no version
    // field at all.
    EXPECT_EQ(longOf(crl.tbsCertList.version), 1);
    NUVASNx500Name root(0);
    ASSERT_EQ(decode(root, kRoot.der()), 0);
    EXPECT_EQ(NUVASNx500Name::compare(crl.issuer(), root), 0);
    long seconds = 0;
    ASSERT_EQ(crl.thisUpdate().get_value(seconds), 0);
    EXPECT_EQ(seconds, kStart);
    ASSERT_NE(crl.nextUpdate(), nullptr);
    ASSERT_EQ(crl.nextUpdate()->get_value(seconds), 0);
    EXPECT_EQ(seconds, kEnd);
    ASSERT_NE(crl.extensions(), nullptr);
    // The CRL number and the authority key identifier, in the order in which the builder calls
    // added them. The entry extension of the first revoked serial is not counted here.
    ASSERT_EQ(crl.extensions()->size(), 2u);
    EXPECT_TRUE(nuvasn_oid_is(crl.extensions()->at(0)->extnID, NUVASNOID::VALUE_CRLNumber));
    EXPECT_EQ(crl.tbsCertList.revokedCertificates.size(), 4u);
    crl.invalidate_encoding();
    EXPECT_EQ(bytesOf(crl.get_encoding()), der);
}

TEST(X509CertTest, MinimalCrlHasNoOptionalFields) {
    // Version 1 and an empty nextUpdate make the builder leave both fields out, and with no revoke
    // call there is no list of entries either.
    const Bytes der = CrlBuilder().version(1).issuer(kRoot).nextUpdate({}).sign(signingKey());
    NUVASNCertificateList crl(0);
    ASSERT_EQ(decode(crl, der), 0);
    EXPECT_FALSE(crl.tbsCertList.version.is_present());
    EXPECT_EQ(crl.nextUpdate(), nullptr);
    EXPECT_EQ(crl.extensions(), nullptr);
    // The list is absent, not present with zero entries. A rewrite therefore has to omit it, or
    // the comparison at the end of the test would fail.
    EXPECT_FALSE(crl.tbsCertList.revokedCertificates.is_present());
    NUVASNInteger serial(0);
    ASSERT_EQ(serial.set_value(7L), 0);
    NUVASNRevokedCertificate entry(0);
    // A look-up with no list has to answer false instead of failing, so callers need not test for
    // the list first.
    EXPECT_FALSE(crl.tbsCertList.findRevokedCertificate(serial, entry));
    crl.invalidate_encoding();
    EXPECT_EQ(bytesOf(crl.get_encoding()), der);
}

// Serials match by their contents octets: the same number written with an
// extra leading zero, or the octet 80 (-128), is another serial.
TEST(X509CertTest, RevokedEntriesAreFoundBySerialContents) {
    struct Case {
        Bytes serial;
        // When this is false the two members after it are not looked at, and their zeros are mere
        // fillers.
        bool listed;
        time_t revoked;
        unsigned int entryExtensions;
    };
    const Case cases[] = {
        {{0x07}, true, kStart + 10, 1},  // listed twice: the first entry answers
        {{0x00, 0x80}, true, kStart + 20, 0}, {{0x03}, true, kStart + 30, 0}, {{0x80}, false, 0, 0},
        {{0x00, 0x07}, false, 0, 0},          {{0x08}, false, 0, 0},
    };
    NUVASNCertificateList crl(0);
    ASSERT_EQ(decode(crl, crlWithEntries()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.serial));
        NUVASNInteger serial(0);
        // Sets the contents octets directly. Going through a number would lose the distinction
        // tested here, because 00 07 and 07 have the same value.
        ASSERT_EQ(serial.set_value(c.serial.data(), static_cast<unsigned int>(c.serial.size())), 0);
        NUVASNRevokedCertificate entry(0);
        // Asserted because the entry is filled in only by a successful look-up, and the checks
        // below read it.
        ASSERT_EQ(crl.tbsCertList.findRevokedCertificate(serial, entry), c.listed);
        if (!c.listed) continue;
        // The entry that comes back has to hold the very octets that were searched for, including
        // the leading zero of 00 80.
        EXPECT_EQ(entry.userCertificate.content(), c.serial);
        long seconds = 0;
        ASSERT_EQ(entry.revocationDate.get_value(seconds), 0);
        EXPECT_EQ(seconds, c.revoked);
        // For serial 7 the first entry has one extension and a date 10 seconds after the start,
        // the last has none and a date 40 seconds after it. Returning the wrong one fails both
        // this check and the date check.
        EXPECT_EQ(entry.crlEntryExtensions.size(), c.entryExtensions);
    }
}

TEST(X509CertTest, RevokedLookupFollowsChangesToTheList) {
    NUVASNCertificateList crl(0);
    ASSERT_EQ(decode(crl, crlWithEntries()), 0);
    // A reference to the list inside the CRL, so edits made through it are seen by look-ups on the
    // CRL. It stays valid across the later decode, which refills the same member.
    NUVASNRevokedCertificateList& list = crl.tbsCertList.revokedCertificates;
    auto listed = [&](long number) {
        NUVASNInteger serial(0);
        EXPECT_EQ(serial.set_value(number), 0);
        NUVASNRevokedCertificate entry(0);
        return crl.tbsCertList.findRevokedCertificate(serial, entry);
    };
    // Runs before the list is changed, so anything the look-up may prepare on first use already
    // exists and has to notice the additions and removals that follow.
    EXPECT_FALSE(listed(8));
    // The entry joins the list while still empty and gets its serial afterwards. The look-up
    // therefore has to see changes inside an entry as well as changes to the number of entries.
    NUVASNRevokedCertificate* added = list.add_child();
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(added->userCertificate.set_value(8L), 0);
    ASSERT_EQ(added->revocationDate.set_seconds(kStart), 0);
    EXPECT_TRUE(listed(8));
    // The entries at this point are 7, 128, 3, 7 and 8, so index 2 is serial 3.
    ASSERT_EQ(list.delete_child(2), 0);  // serial 3
    EXPECT_FALSE(listed(3));
    // The entries behind the deleted one move up a place. Looking up another serial afterwards
    // shows that the removal did not upset the rest.
    EXPECT_TRUE(listed(7));
    // Decoding into a CRL that is already filled must replace its list. Serial 3 was deleted above
    // and has to be found again, and serial 8, added by hand, has to be gone.
    ASSERT_EQ(decode(crl, CrlBuilder().issuer(kRoot).revoke(3, kStart).sign(signingKey())), 0);
    EXPECT_TRUE(listed(3));
    EXPECT_FALSE(listed(8));
}

// Cutting the contents of a certificate or CRL short at any length, so that
// the inner elements run past the end, is an error; so is a plain prefix.
// Extension values are cut the same way: a shorter value may still be a
// valid one, but a decode never reads past what it was given.
TEST(X509CertTest, TruncatedInputIsAnErrorAtEveryLength) {
    struct Case {
        std::string name;
        Bytes der;
        std::function<std::unique_ptr<NUVASNObject>()> make;
        // True where each shortening has to be refused. An extension value can stay valid when
        // cut: the key identifier AA BB shortened to AA is still an OCTET STRING.
        bool alwaysFails;
    };
    std::vector<Case> cases = {
        {"certificate", certWithEveryKind(), [] { return std::make_unique<NUVASNx509Certificate>(0); }, true},
        {"crl", crlWithEntries(), [] { return std::make_unique<NUVASNCertificateListEx>(0); }, true},
    };
    // The range expression is a temporary whose lifetime the loop extends. The DER and the make
    // function are copied into the new case, so nothing refers to it afterwards.
    for (ValueCase& kind : everyKind()) cases.push_back({kind.name, kind.der, kind.make, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NUVASNCBuffer whole(c.der.data(), static_cast<uint32_t>(c.der.size()));
        NUVASNHeader header;
        // Gives the length of the outer header and of the contents, which the second kind of cut
        // below needs to skip the one and shorten the other.
        ASSERT_EQ(NUVASNHeader::parse(whole, header), 0);
        // The full length is left out because it is valid input. For the three octets 02 01 01 the
        // prefixes have 0, 1 and 2 octets, and the contents are cut only to length 0.
        for (size_t n = 0; n < c.der.size(); ++n) {
            // Exact-size copies, so that a read past the end is a sanitizer error.
            const std::vector<unsigned char> prefix(c.der.begin(), c.der.begin() + n);
            NUVASNCBuffer plain(prefix.data(), static_cast<uint32_t>(n));
            // The outer header promises more than a prefix holds, so the specific truncation error
            // is required at each length, including the empty input at 0.
            ASSERT_EQ(c.make()->read(plain), NUVASN_ERR_TRUNCATED) << n;
            // From here on the contents would be complete, or the copy below would run past them.
            if (n >= header.length) continue;
            const std::vector<unsigned char> contents(c.der.begin() + header.headerLength,
                                                      c.der.begin() + header.headerLength + n);
            NUVASNCBuffer cursor(contents.data(), static_cast<uint32_t>(n));
            // Starts behind the outer header and passes the shortened length as if it were the
            // true one. The outer check cannot catch the cut this way, so the inner elements have
            // to notice it.
            const int rc = c.make()->decode_value(cursor, static_cast<unsigned int>(n));
            if (c.alwaysFails) {
                ASSERT_NE(rc, 0) << n;
            } else if (rc == 0) {
                // If a shortened value is accepted, the decoder must have used up all of it. A
                // remainder would mean that it returned success with input still unread.
                ASSERT_EQ(cursor.length, 0u) << n;
            }
        }
    }
}

// Decoding the same bytes again gives a certificate of its own: changing
// one decode never shows in another, also when the recent decodes held
// for reuse have turned over many times in between, and decoding into a
// certificate replaces whatever it held.
TEST(X509CertTest, RepeatedDecodesOfTheSameBytesAreIndependent) {
    auto der = [](long serial) { return CertBuilder().subject(kLeaf).issuer(kRoot).serial(serial).sign(signingKey()); };
    auto decoded = [](const Bytes& bytes, NUVASNx509Certificate& into) {
        NUVASNUtility::setDEREncoding(NUVASNCBuffer(bytes.data(), static_cast<uint32_t>(bytes.size())), into);
        return bytesOf(into.get_encoding());
    };
    const Bytes first = der(1);
    NUVASNx509Certificate once(0);
    NUVASNx509Certificate twice(0);
    ASSERT_EQ(decoded(first, once), first);
    ASSERT_EQ(decoded(first, twice), first);
    ASSERT_EQ(once.edit_fields().tbsCertificate.serialNumber.set_value(77), 0);
    ASSERT_EQ(twice.edit_fields().tbsCertificate.serialNumber.set_value(78), 0);
    NUVASNx509Certificate again(0);
    EXPECT_EQ(decoded(first, again), first);
    long serial = 0;
    ASSERT_EQ(again.fields().tbsCertificate.serialNumber.get_value(serial), 0);
    EXPECT_EQ(serial, 1);

    // Each decoded twice, so that each is kept and pushes out older ones.
    for (long other = 2; other < 300; ++other) {
        const Bytes bytes = der(other);
        ASSERT_EQ(decoded(bytes, again), bytes) << "serial " << other;
        ASSERT_EQ(decoded(bytes, again), bytes) << "serial " << other << " again";
    }
    EXPECT_EQ(decoded(first, again), first);
    EXPECT_EQ(decoded(first, again), first);

    NUVASNx500Name name(0);
    EXPECT_EQ(again.copy_value(name), NUVASN_ERR_TAG);
    ASSERT_EQ(again.copy_value(again), 0);
    EXPECT_EQ(bytesOf(again.get_encoding()), first) << "a certificate copied onto itself";
}

bool listedIn(const NUVASNCertificateList& crl, long number) {
    NUVASNInteger serial(0);
    EXPECT_EQ(serial.set_value(number), 0);
    NUVASNRevokedCertificate entry(0);
    return crl.tbsCertList.findRevokedCertificate(serial, entry);
}

void decodeCrl(const Bytes& der, NUVASNCertificateListEx& into) {
    NUVASNUtility::setDEREncoding(NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())), into);
}

// CRLs decoded from the same bytes share their entries, yet each stays a
// value of its own: a change to one never shows in another, and a copy
// outlives both the CRL it was copied from and its turn in the cache.
TEST(X509CertTest, RepeatedDecodesOfTheSameCrlShareEntriesAndStayIndependent) {
    const Bytes der = crlWithEntries();
    NUVASNCertificateListEx first(0);
    auto second = std::make_unique<NUVASNCertificateListEx>(0);
    decodeCrl(der, first);
    decodeCrl(der, *second);
    ASSERT_TRUE(second->tbsCertList.revokedCertificates.shared());
    EXPECT_EQ(bytesOf(second->get_encoding()), der);
    EXPECT_EQ(bytesOf(second->signed_encoding()), firstInner(der));
    EXPECT_TRUE(listedIn(*second, 3));

    NUVASNRevokedCertificate* added = first.tbsCertList.revokedCertificates.add_child();
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(added->userCertificate.set_value(8L), 0);
    ASSERT_EQ(added->revocationDate.set_seconds(kStart), 0);
    ASSERT_EQ(first.tbsCertList.revokedCertificates.delete_child(2), 0);  // serial 3
    EXPECT_FALSE(first.tbsCertList.revokedCertificates.shared());
    EXPECT_TRUE(listedIn(first, 8));
    EXPECT_FALSE(listedIn(first, 3));
    EXPECT_FALSE(listedIn(*second, 8));
    EXPECT_TRUE(listedIn(*second, 3));
    EXPECT_EQ(second->tbsCertList.revokedCertificates.size(), 4u);
    EXPECT_NE(bytesOf(first.get_encoding()), der);
    second->invalidate_encoding();
    EXPECT_EQ(bytesOf(second->get_encoding()), der);

    NUVASNCertificateListEx copy(0);
    ASSERT_EQ(copy.copy_value(*second), 0);
    second.reset();
    for (long number = 100; number < 200; ++number) {
        NUVASNCertificateListEx other(0);
        decodeCrl(CrlBuilder().issuer(kRoot).revoke(number, kStart).sign(signingKey()), other);
    }
    EXPECT_TRUE(listedIn(copy, 7));
    EXPECT_EQ(bytesOf(copy.get_encoding()), der);
    decodeCrl(CrlBuilder().issuer(kRoot).revoke(9, kStart).sign(signingKey()), copy);
    EXPECT_TRUE(listedIn(copy, 9));
    EXPECT_FALSE(listedIn(copy, 7));
}

// The critical extensions of the entries, each once, as the entries
// change; a shared list and a list of its own answer alike.
TEST(X509CertTest, RevokedListTellsTheCriticalExtensionsOfItsEntries) {
    const Bytes der = CrlBuilder()
                          .issuer(kRoot)
                          .revoke(1, kStart, 1)
                          .revoke(2, kStart)
                          .entryExtension("1.2.3.4", true, {0x05, 0x00})
                          .revoke(3, kStart)
                          .entryExtension("1.2.3.4", true, {0x05, 0x00})
                          .entryExtension("1.2.3.5", false, {0x05, 0x00})
                          .sign(signingKey());
    NUVASNCertificateList own(0);
    ASSERT_EQ(decode(own, der), 0);
    NUVASNCertificateListEx shared(0);
    decodeCrl(der, shared);
    for (const NUVASNCertificateList* crl : {static_cast<const NUVASNCertificateList*>(&own),
                                             static_cast<const NUVASNCertificateList*>(&shared)}) {
        const std::vector<const NUVASNObjectID*>& ids = crl->tbsCertList.revokedCertificates.critical_extension_ids();
        ASSERT_EQ(ids.size(), 1u);
        EXPECT_EQ(ids[0]->to_string(), "1.2.3.4");
    }
    ASSERT_EQ(shared.tbsCertList.revokedCertificates.delete_child(1), 0);
    ASSERT_EQ(shared.tbsCertList.revokedCertificates.delete_child(1), 0);
    EXPECT_TRUE(shared.tbsCertList.revokedCertificates.critical_extension_ids().empty());
    EXPECT_EQ(own.tbsCertList.revokedCertificates.critical_extension_ids().size(), 1u);
}

// Threads that decode and search the same CRL at once, while others push
// it out of the cache, each read the CRL whole.
TEST(X509CertTest, SharedCrlEntriesServeManyThreadsAtOnce) {
    const Bytes der = crlWithEntries();
    std::vector<Bytes> others;
    for (long number = 1; number <= 40; ++number)
        others.push_back(CrlBuilder().issuer(kRoot).revoke(number, kStart).sign(signingKey()));
    std::atomic<int> faults{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                NUVASNCertificateListEx crl(0);
                if (t % 2 == 0) {
                    decodeCrl(others[static_cast<size_t>(i) % others.size()], crl);
                    continue;
                }
                decodeCrl(der, crl);
                NUVASNCertificateListEx copy(0);
                const bool whole = copy.copy_value(crl) == 0 && listedIn(copy, 3) && !listedIn(copy, 8) &&
                                   bytesOf(copy.get_encoding()) == der;
                if (!whole) ++faults;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(faults, 0);
}

// Copies of a kept certificate share its bytes. Each must keep them alive on
// its own: after the cache has let the certificate go, after the first
// decode is gone, and for a member copied out of a copy that is gone too;
// also while other threads copy and destroy copies of the same bytes.
TEST(X509CertTest, CopiesOfAKeptCertificateKeepTheirBytesAlive) {
    auto der = [](long serial) { return CertBuilder().subject(kLeaf).issuer(kRoot).serial(serial).sign(signingKey()); };
    auto decode = [](const Bytes& bytes) {
        auto certificate = std::make_unique<NUVASNx509Certificate>(0);
        NUVASNUtility::setDEREncoding(NUVASNCBuffer(bytes.data(), static_cast<uint32_t>(bytes.size())), *certificate);
        return certificate;
    };
    const Bytes kept = der(1);
    auto first = decode(kept);
    auto copy = decode(kept);
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (size_t t = 0; t < mismatches.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                if (bytesOf(decode(kept)->get_encoding()) != kept) ++mismatches[t];
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(mismatches.size(), 0));
    first.reset();
    for (long other = 2; other < 100; ++other) {
        const Bytes bytes = der(other);
        decode(bytes);
        decode(bytes);
    }
    NUVASNx500Name subject(0);
    ASSERT_EQ(subject.copy_value(copy->subject()), 0);
    NUVASNSubjectPublicKeyInfo key(0);
    ASSERT_EQ(key.copy_value(copy->fields().tbsCertificate.subjectPublicKeyInfo), 0);
    const Bytes subjectBytes = bytesOf(copy->subject().get_encoding());
    const Bytes keyBytes = bytesOf(copy->fields().tbsCertificate.subjectPublicKeyInfo.get_encoding());
    EXPECT_EQ(bytesOf(copy->get_encoding()), kept);
    copy.reset();
    EXPECT_EQ(bytesOf(subject.get_encoding()), subjectBytes);
    EXPECT_EQ(bytesOf(key.get_encoding()), keyBytes);
    const unsigned char* bits = nullptr;
    unsigned int count = 0;
    ASSERT_EQ(key.subjectPublicKey.get_value(bits, count), 0);
    EXPECT_EQ(Bytes(bits, bits + count / 8), Bytes(keyBytes.end() - count / 8, keyBytes.end()));
    EXPECT_EQ(NUVASNUtility::getRFC2253String(subject, false, NUVASNUtility::RFC2253_DEFAULT).str(),
              NUVASNUtility::getRFC2253String(decode(kept)->subject(), false, NUVASNUtility::RFC2253_DEFAULT).str());
}

// A decoded certificate, and a copy of one, whose cached encodings come
// from the certificate it was copied from, encode their current value
// after any change deep inside them: the same bytes as the same change
// made to a decode that is then encoded from its values alone. Each change
// is made after the encodings have been read once.
TEST(X509CertTest, ChangesDeepInsideADecodedOrCopiedCertificateShowInItsEncoding) {
    using Change = std::function<int(NUVASNx509Certificate&)>;
    const Bytes printable = TestDer::text(0x13, "Changed");  // a PrintableString
    const NUVASNCBuffer printableView(printable.data(), static_cast<uint32_t>(printable.size()));
    const unsigned char bits[] = {0xA5};
    const unsigned char octets[] = {0x04, 0x01, 0x07};
    const struct {
        const char* name;
        Change change;
    } cases[] = {
        {"nested value of a name attribute",
         [&](NUVASNx509Certificate& c) {
             return c.edit_fields().tbsCertificate.subject.at(1)->at(0)->value.set_value(printableView);
         }},
        {"serial number",
         [](NUVASNx509Certificate& c) { return c.edit_fields().tbsCertificate.serialNumber.set_value(77); }},
        {"extension value inside the explicit list",
         [&](NUVASNx509Certificate& c) {
             return c.edit_fields().tbsCertificate.extensions.inner.at(0)->extnValue.set_value(octets, 3);
         }},
        {"DEFAULT critical flag set",
         [](NUVASNx509Certificate& c) {
             return c.edit_fields().tbsCertificate.extensions.inner.at(0)->critical.set_value(true);
         }},
        {"OPTIONAL unique identifier made present",
         [&](NUVASNx509Certificate& c) { return c.edit_fields().tbsCertificate.issuerUniqueID.set_value(bits, 8); }},
        {"OPTIONAL extensions made absent",
         [](NUVASNx509Certificate& c) {
             c.edit_fields().tbsCertificate.extensions.empty();
             return 0;
         }},
        {"extension removed",
         [](NUVASNx509Certificate& c) { return c.edit_fields().tbsCertificate.extensions.inner.delete_child(0); }},
        {"extension added",
         [&](NUVASNx509Certificate& c) {
             NUVASNx509Extension* added = c.edit_fields().tbsCertificate.extensions.inner.add_child();
             int rc = added ? added->extnID.set_value("2.5.29.32.0") : NUVASN_ERR_NOT_ALLOWED;
             return rc != 0 ? rc : added->extnValue.set_value(octets, 3);
         }},
        {"attribute added to an RDN",
         [&](NUVASNx509Certificate& c) {
             NUVASNAttributeTypeAndValue* added = c.edit_fields().tbsCertificate.issuer.at(0)->add_child();
             int rc = added ? added->type.set_value("2.5.4.11") : NUVASN_ERR_NOT_ALLOWED;
             return rc != 0 ? rc : added->value.set_value(printableView);
         }},
        {"time changed within its CHOICE alternative",
         [](NUVASNx509Certificate& c) {
             return c.edit_fields().tbsCertificate.validity.notBefore.utcTime.set_seconds(kStart + 3600);
         }},
        {"time moved to the other CHOICE alternative",
         [](NUVASNx509Certificate& c) {
             return c.edit_fields().tbsCertificate.validity.notAfter.set_seconds(4102444800L);
         }},
        {"name decoded again in place",
         [](NUVASNx509Certificate& c) {
             const Bytes other = TestName{{"CN", "Elsewhere"}}.der();
             return decode(c.edit_fields().tbsCertificate.subject, other);
         }},
        {"name copied in from another member",
         [](NUVASNx509Certificate& c) {
             return c.edit_fields().tbsCertificate.subject.copy_value(c.edit_fields().tbsCertificate.issuer);
         }},
        {"algorithm parameters",
         [](NUVASNx509Certificate& c) {
             const Bytes null = TestDer::tlv(TestDer::Null, {});
             return c.edit_fields().signatureAlgorithm.parameters.set_value(NUVASNCBuffer(null.data(), 2));
         }},
    };
    const Bytes der = CertBuilder()
                          .subject(kLeaf)
                          .issuer(kRoot)
                          .subjectKeyId()
                          .basicConstraints(false)
                          .sign(signingKey());
    const NUVASNCBuffer view(der.data(), static_cast<uint32_t>(der.size()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From the third on, setDEREncoding of the same bytes copies the
        // certificate the cache kept; into a new certificate, the copy reads
        // the kept one's members (`cached`), and so does a copy of that copy
        // (`shared`), until each is changed.
        NUVASNx509Certificate decoded(0), copied(0), member(0), cached(0), shared(0), expected(0);
        for (int i = 0; i < 3; ++i) NUVASNUtility::setDEREncoding(view, copied);
        NUVASNUtility::setDEREncoding(view, cached);
        ASSERT_EQ(shared.copy_value(cached), 0);
        ASSERT_EQ(decode(decoded, der), 0);
        ASSERT_EQ(member.copy_value(decoded), 0);
        ASSERT_EQ(decode(expected, der), 0);
        ASSERT_EQ(c.change(expected), 0);
        expected.invalidate_encoding();
        NUVASNBuffer want;
        ASSERT_EQ(expected.write(want), 0);
        ASSERT_NE(want.bytes(), der);
        for (NUVASNx509Certificate* cert : {&decoded, &copied, &member, &cached, &shared}) {
            ASSERT_EQ(bytesOf(cert->get_encoding()), der);
            ASSERT_EQ(bytesOf(cert->tbs_encoding()), firstInner(der));
            ASSERT_EQ(c.change(*cert), 0);
            NUVASNBuffer written;
            ASSERT_EQ(cert->write(written), 0);
            EXPECT_EQ(written.bytes(), want.bytes());
            EXPECT_EQ(bytesOf(cert->get_encoding()), want.bytes());
            EXPECT_EQ(bytesOf(cert->tbs_encoding()), firstInner(want.bytes()));
        }
        // The kept certificate itself never changed.
        NUVASNx509Certificate later(0);
        NUVASNUtility::setDEREncoding(view, later);
        NUVASNBuffer rewritten;
        later.invalidate_encoding();
        ASSERT_EQ(later.write(rewritten), 0);
        EXPECT_EQ(rewritten.bytes(), der);
    }
}

// A new certificate, and a copy that reads the members of a kept one,
// answer every question as a certificate holding members of its own in
// the same state does; emptying the copy leaves the kept one whole.
TEST(X509CertTest, CertificatesReadingAnothersMembersAnswerAsOwnersDo) {
    const Bytes der = CertBuilder().subject(kLeaf).issuer(kRoot).basicConstraints(true).sign(signingKey());
    const NUVASNCBuffer view(der.data(), static_cast<uint32_t>(der.size()));
    for (int i = 0; i < 2; ++i) {
        NUVASNx509Certificate kept(0);
        NUVASNUtility::setDEREncoding(view, kept);
    }
    auto answers = [](const NUVASNx509Certificate& c) {
        std::ostringstream shown;
        c.display(shown);
        NUVASNBuffer out;
        const int rc = c.write(out);
        return std::make_tuple(c.is_present(), c.is_valid(), rc, out.bytes(), shown.str(), c.get_version(),
                               c.extensions() != nullptr, bytesOf(c.tbs_encoding()));
    };
    NUVASNx509Certificate fresh(0), freshOwner(0), emptied(0), reader(0), owner(0), emptiedReader(0);
    freshOwner.edit_fields();
    EXPECT_EQ(answers(fresh), answers(freshOwner)) << "new";
    ASSERT_EQ(decode(emptied, der), 0);
    emptied.empty();

    NUVASNUtility::setDEREncoding(view, reader);
    ASSERT_EQ(decode(owner, der), 0);
    EXPECT_EQ(answers(reader), answers(owner)) << "decoded";
    EXPECT_EQ(std::get<3>(answers(reader)), der);

    NUVASNUtility::setDEREncoding(view, emptiedReader);
    emptiedReader.empty();
    EXPECT_EQ(answers(emptiedReader), answers(emptied)) << "emptied";
    NUVASNx509Certificate again(0);
    NUVASNUtility::setDEREncoding(view, again);
    EXPECT_EQ(answers(again), answers(owner)) << "kept one after the emptying";
}

// Each constant against OpenSSL's table of the same object.
TEST(X509CertTest, ObjectIdentifierConstantsMatchOpenSsl) {
    struct Case {
        const char* name;
        const unsigned long* arcs;
        unsigned int count;
        // OpenSSL's number for the same object, the independent source that the arcs are checked
        // against.
        int nid;
    };
// A macro because the name is used both as text for the failure message and as part of the
// constant's name, which a function cannot do. Taking the array and its count from one argument
// also keeps them from being mismatched.
#define NUV_OID_CASE(name, nid) \
    { #name, NUVASNOID::VALUE_##name, NUVASN_OID_COUNT(NUVASNOID::VALUE_##name), nid }
    const Case cases[] = {
        NUV_OID_CASE(AuthorityKeyIdentifier, NID_authority_key_identifier),
        NUV_OID_CASE(SubjectKeyIdentifier, NID_subject_key_identifier),
        NUV_OID_CASE(KeyUsage, NID_key_usage),
        NUV_OID_CASE(PrivateKeyUsagePeriod, NID_private_key_usage_period),
        NUV_OID_CASE(SubjectAltName, NID_subject_alt_name),
        NUV_OID_CASE(IssuerAltName, NID_issuer_alt_name),
        NUV_OID_CASE(BasicConstraints, NID_basic_constraints),
        NUV_OID_CASE(CRLDistributionPoints, NID_crl_distribution_points),
        NUV_OID_CASE(ExtendedKeyUsage, NID_ext_key_usage),
        NUV_OID_CASE(IssuingDistributionPoint, NID_issuing_distribution_point),
        NUV_OID_CASE(CertificatePolicies, NID_certificate_policies),
        NUV_OID_CASE(CertificatePolicies_anyPolicy, NID_any_policy),
        NUV_OID_CASE(PolicyMappings, NID_policy_mappings),
        NUV_OID_CASE(NameConstraints, NID_name_constraints),
        NUV_OID_CASE(PolicyConstraints, NID_policy_constraints),
        NUV_OID_CASE(AuthorityInfoAccess, NID_info_access),
        NUV_OID_CASE(inhibitAnyPolicy, NID_inhibit_any_policy),
        NUV_OID_CASE(CRLNumber, NID_crl_number),
        NUV_OID_CASE(ReasonCode, NID_crl_reason),
        NUV_OID_CASE(InvalidityDate, NID_invalidity_date),
        NUV_OID_CASE(DeltaCRLIndicator, NID_delta_crl),
        NUV_OID_CASE(CertificateIssuer, NID_certificate_issuer),
        NUV_OID_CASE(FreshestCRL, NID_freshest_crl),
        NUV_OID_CASE(EmailAddress, NID_pkcs9_emailAddress),
        NUV_OID_CASE(ExtendedKeyUsage_serverAuth, NID_server_auth),
        NUV_OID_CASE(ExtendedKeyUsage_clientAuth, NID_client_auth),
        NUV_OID_CASE(ExtendedKeyUsage_ocspSigning, NID_OCSP_sign),
        NUV_OID_CASE(ExtendedKeyUsage_anyExtendedKeyUsage, NID_anyExtendedKeyUsage),
        NUV_OID_CASE(PKIX_AD_OCSP, NID_ad_OCSP),
        NUV_OID_CASE(PKIX_AD_CAIssuers, NID_ad_ca_issuers),
        NUV_OID_CASE(PKIX_AD_OCSP_basic, NID_id_pkix_OCSP_basic),
        NUV_OID_CASE(PKIX_AD_OCSP_nonce, NID_id_pkix_OCSP_Nonce),
        NUV_OID_CASE(PKIX_AD_OCSP_nocheck, NID_id_pkix_OCSP_noCheck),
        NUV_OID_CASE(RSAEncryption, NID_rsaEncryption),
        NUV_OID_CASE(MD5WithRSAEncryption, NID_md5WithRSAEncryption),
        NUV_OID_CASE(SHA1WithRSAEncryption, NID_sha1WithRSAEncryption),
        NUV_OID_CASE(RSASSA_PSS, NID_rsassaPss),
        NUV_OID_CASE(SHA256WithRSAEncryption, NID_sha256WithRSAEncryption),
        NUV_OID_CASE(SHA384WithRSAEncryption, NID_sha384WithRSAEncryption),
        NUV_OID_CASE(SHA512WithRSAEncryption, NID_sha512WithRSAEncryption),
        NUV_OID_CASE(SHA224WithRSAEncryption, NID_sha224WithRSAEncryption),
        NUV_OID_CASE(DSA, NID_dsa),
        NUV_OID_CASE(DSAWithSHA1, NID_dsaWithSHA1),
        NUV_OID_CASE(DSAWithSHA256, NID_dsa_with_SHA256),
        NUV_OID_CASE(ECPublicKey, NID_X9_62_id_ecPublicKey),
        NUV_OID_CASE(ECDSAWithSHA1, NID_ecdsa_with_SHA1),
        NUV_OID_CASE(ECDSAWithSHA224, NID_ecdsa_with_SHA224),
        NUV_OID_CASE(ECDSAWithSHA256, NID_ecdsa_with_SHA256),
        NUV_OID_CASE(ECDSAWithSHA384, NID_ecdsa_with_SHA384),
        NUV_OID_CASE(ECDSAWithSHA512, NID_ecdsa_with_SHA512),
        NUV_OID_CASE(Ed25519, NID_ED25519),
        NUV_OID_CASE(SHA1DigestAlgorithm, NID_sha1),
        NUV_OID_CASE(MD5DigestAlgorithm, NID_md5),
        NUV_OID_CASE(SHA256DigestAlgorithm, NID_sha256),
        NUV_OID_CASE(SHA384DigestAlgorithm, NID_sha384),
        NUV_OID_CASE(SHA512DigestAlgorithm, NID_sha512),
    };
#undef NUV_OID_CASE
    for (const Case& c : cases) {
        char text[128] = {};
        // The final argument 1 asks for the dotted number form; with 0 OpenSSL would return a name
        // for objects it knows. A result of zero or less means that there was no text to compare.
        ASSERT_GT(OBJ_obj2txt(text, sizeof text, OBJ_nid2obj(c.nid), 1), 0) << c.name;
        // Compared as text, so both a wrong arc and a missing or extra one fail, and the message
        // shows the two identifiers in readable form.
        EXPECT_EQ(dotted(c.arcs, c.count), text) << c.name;
    }
}

}  // namespace
