// The extension cache of the certificate check objects: the four flags, which
// kinds each class files, lazy decoding, and what a value that does not
// decode gives at every request.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvnativevalidator.h"
#include "nuvvalcert.h"
#include "nuvvalpkixcert.h"
#include "support/certbuilder.h"
#include "support/testchain.h"
#include "x509/nuvasngeneralname.h"
#include "x509/nuvasnx509certificate.h"
#include "x509/nuvasnxbasicconstraints.h"
#include "x509/nuvasnxkeyusage.h"

namespace {

using Bytes = TestDer::Bytes;
using Kind = TestChain::Kind;

const int kAllKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 19};
const char kPrivateOid[] = "1.3.6.1.4.1.55555.1";
const char kAnyPolicy[] = "2.5.29.32.0";
const char kOtherPrivateOid[] = "1.3.6.1.4.1.55555.2";
// A DER NULL, used as the extension value where a test looks at flags or kinds. It need not suit
// the extension, because building the check object does not decode values.
const Bytes kNull = {0x05, 0x00};

const TestKey& key() { return TestChain::key(1); }

// A self-signed v3 certificate whose extensions field holds exactly these
// bytes, for encodings the builder leaves out (an empty list).
Bytes withExtensionsField(const Bytes& extensions) {
    // X.509 wants the same algorithm identifier inside the signed part and beside the signature,
    // so it is built once and used in both places.
    const Bytes algorithm = key().signatureAlgorithm(key().defaultDigest());
    // Serves as issuer and as subject, which together with signing by its own key makes the
    // certificate self-signed.
    const Bytes name = TestChain::name(1).der();
    // The version field holds 2, which means v3, the version that allows extensions. The argument
    // goes under tag 3 as it is, so the caller must supply the enclosing SEQUENCE too.
    const Bytes tbs = TestDer::sequence(
        {TestDer::tlv(TestDer::context(0, true), TestDer::integer(2)), TestDer::integer(1), algorithm, name,
         TestDer::sequence({TestDer::time(CertBuilder::kDefaultStart, TimeForm::Auto),
                            TestDer::time(CertBuilder::kDefaultEnd, TimeForm::Auto)}),
         name, key().publicKeyDer(), TestDer::tlv(TestDer::context(3, true), extensions)});
    // The signature covers exactly the bytes of tbs, so these must be complete before signing. The
    // 0 says that the bit string has no unused bits.
    return TestDer::sequence({tbs, algorithm, TestDer::bitString(key().sign(tbs, key().defaultDigest()), 0)});
}

class ValWrapperTest : public testing::Test {
protected:
    std::unique_ptr<NUVValCert> wrap(const Bytes& der, Kind kind = Kind::Native) {
        // The decoded certificate passes to the check object, which releases it.
        NUVASNx509Certificate* certificate = TestChain::decode(der);
        if (kind == Kind::PKIX) return std::make_unique<NUVValPKIXCert>(certificate, &validator);
        return std::make_unique<NUVValCert>(certificate, &validator, true);
    }

    // Must be declared before the validator, whose constructor reads it. It lists no sources,
    // since these tests need the validator just as something to point to.
    NUVVALMethod::X509 method;
    NUVNativeValidator validator{method};
};

// The four flags, as a mask.
enum Flag : unsigned { Present = 1, AnyCritical = 2, Duplicate = 4, UnknownCritical = 8 };

struct FlagCase {
    const char* name;
    // A function instead of the bytes, so the certificate is built and signed when its test runs,
    // not while the tests are being registered.
    std::function<Bytes()> der;
    Kind kind;
    unsigned flags;
    // The kinds that getExtension finds, with their critical flags.
    std::map<int, bool> cached;
};

class CacheFlags : public ValWrapperTest, public testing::WithParamInterface<FlagCase> {};

// Checks the four flags against the mask, then asks for each kind in turn. A kind that is not
// expected must give a null value and a critical flag of false, even where the certificate has an
// unknown critical extension.
TEST_P(CacheFlags, FlagsAndCachedKinds) {
    const FlagCase& c = GetParam();
    std::unique_ptr<NUVValCert> cert = wrap(c.der(), c.kind);
    EXPECT_EQ(cert->hasExtensions(), (c.flags & Present) != 0);
    EXPECT_EQ(cert->hasCriticalExtension(), (c.flags & AnyCritical) != 0);
    EXPECT_EQ(cert->hasDuplicateExtension(), (c.flags & Duplicate) != 0);
    EXPECT_EQ(cert->hasUnknownCriticalExtension(), (c.flags & UnknownCritical) != 0);
    for (int kind : kAllKinds) {
        NUVValExtension found = cert->getExtension(kind);
        const auto expected = c.cached.find(kind);
        if (expected == c.cached.end()) {
            EXPECT_EQ(found.value, nullptr) << "kind " << kind;
            EXPECT_FALSE(found.critical) << "kind " << kind;
        } else {
            EXPECT_NE(found.value, nullptr) << "kind " << kind;
            EXPECT_EQ(found.critical, expected->second) << "kind " << kind;
        }
    }
}

// Both copies carry the same critical flag, so the two cases built from this differ just in
// whether the repeated extension is critical.
Bytes twice(const char* oid, bool critical) {
    return CertBuilder().rawExtension(oid, critical, kNull).rawExtension(oid, critical, kNull).sign(key());
}

// Unknown identifiers A, B, then a KeyUsage, then A again when `repeat`.
Bytes unknownsApart(bool repeat) {
    CertBuilder builder;
    builder.rawExtension(kPrivateOid, false, kNull)
        .rawExtension(kOtherPrivateOid, false, kNull)
        .keyUsage(CertBuilder::KeyCertSign, false);
    if (repeat) builder.rawExtension(kPrivateOid, false, kNull);
    return builder.sign(key());
}

Bytes criticalPolicies() { return CertBuilder().certificatePolicies({kAnyPolicy}, true).sign(key()); }

INSTANTIATE_TEST_SUITE_P(
    Cases, CacheFlags,
    testing::Values(
        FlagCase{"NoExtensionsField", [] { return CertBuilder().sign(key()); }, Kind::Native, 0, {}},
        FlagCase{"EmptyExtensionsField", [] { return withExtensionsField(TestDer::sequence({})); }, Kind::Native,
                 Present, {}},
        // The first KeyUsage (critical) is the one cached, not the second.
        FlagCase{"TwoKeyUsages",
                 [] {
                     return CertBuilder()
                         .keyUsage(CertBuilder::KeyCertSign, true)
                         .keyUsage(CertBuilder::DigitalSignature, false)
                         .sign(key());
                 },
                 Kind::Native, Present | AnyCritical | Duplicate, {{3, true}}},
        FlagCase{"TwoUnknownNonCritical", [] { return twice(kPrivateOid, false); }, Kind::Native,
                 Present | Duplicate, {}},
        FlagCase{"DistinctUnknownNonCritical", [] { return unknownsApart(false); }, Kind::Native, Present,
                 {{3, false}}},
        FlagCase{"UnknownRepeatedApart", [] { return unknownsApart(true); }, Kind::Native, Present | Duplicate,
                 {{3, false}}},
        // An unknown critical extension is not recorded, so its repeat is no duplicate.
        FlagCase{"TwoUnknownCritical", [] { return twice(kPrivateOid, true); }, Kind::Native,
                 Present | AnyCritical | UnknownCritical, {}},
        FlagCase{"CriticalPoliciesUnknownToX509Rules", criticalPolicies, Kind::Native,
                 Present | AnyCritical | UnknownCritical, {}},
        FlagCase{"CriticalPoliciesCachedUnderPKIX", criticalPolicies, Kind::PKIX, Present | AnyCritical,
                 {{11, true}}},
        FlagCase{"IssuingDistributionPointIsNoCertificateExtension",
                 [] { return CertBuilder().rawExtension("2.5.29.28", true, TestDer::sequence({})).sign(key()); },
                 Kind::PKIX, Present | AnyCritical | UnknownCritical, {}}),
    [](const testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

TEST_F(ValWrapperTest, FirstOfTwoKeyUsagesIsTheValue) {
    std::unique_ptr<NUVValCert> cert = wrap(CertBuilder()
                                                .keyUsage(CertBuilder::KeyCertSign, false)
                                                .keyUsage(CertBuilder::DigitalSignature, false)
                                                .sign(key()));
    const NUVASNXKeyUsage* usage = cert->getExtensionAs<NUVASNXKeyUsage>(NUV_EXT_KEY_USAGE).value;
    ASSERT_NE(usage, nullptr);
    EXPECT_TRUE(usage->get_bit(NUVASNXKeyUsage::keyCertSign));
    EXPECT_FALSE(usage->get_bit(NUVASNXKeyUsage::digitalSignature));
}

// The kind table fixes each kind's class: a value asked for as another class
// is refused, and a kind that is absent answers null whatever the class.
TEST_F(ValWrapperTest, TypedAccessorRefusesAnotherClass) {
    std::unique_ptr<NUVValCert> cert = wrap(CertBuilder().keyUsage(CertBuilder::KeyCertSign, true).sign(key()));
    EXPECT_TRUE(cert->getExtensionAs<NUVASNXKeyUsage>(NUV_EXT_KEY_USAGE).critical);
    EXPECT_THROW(cert->getExtensionAs<NUVASNXBasicConstraints>(NUV_EXT_KEY_USAGE), NUVVALException);
    EXPECT_EQ(cert->getExtensionAs<NUVASNXBasicConstraints>(NUV_EXT_BASIC_CONSTRAINTS).value, nullptr);
}

// Every extension of the kind table, in one certificate: each class files it
// under its kind or not at all.
TEST_F(ValWrapperTest, EachClassMapsItsColumnOfKinds) {
    struct Row {
        const char* oid;
        int x509;
        int pkix;
    };
    const Row rows[] = {
        {"2.5.29.35", 1, 1},     {"2.5.29.14", 2, 2},   {"2.5.29.15", 3, 3},           {"2.5.29.16", 4, 4},
        {"2.5.29.17", 5, 5},     {"2.5.29.18", 6, 6},   {"2.5.29.19", 7, 7},           {"2.5.29.31", 8, 8},
        {"2.5.29.37", 9, 9},     {"2.5.29.28", -1, -1}, {"2.5.29.32", -1, 11},         {"2.5.29.33", -1, 12},
        {"2.5.29.30", -1, 13},   {"2.5.29.36", -1, 14}, {"1.3.6.1.5.5.7.1.1", 15, 15}, {"2.5.29.54", -1, 19},
        {"2.5.29.32.0", -1, -1}, {kPrivateOid, -1, -1},
    };
    CertBuilder builder;
    for (const Row& row : rows) builder.rawExtension(row.oid, false, kNull);
    std::unique_ptr<NUVValCert> x509 = wrap(builder.sign(key()));
    std::unique_ptr<NUVValCert> pkix = wrap(builder.sign(key()), Kind::PKIX);
    const NUVASNx509Extensions& extensions = x509->getCertificate().fields().tbsCertificate.extensions.inner;
    ASSERT_EQ(extensions.size(), std::size(rows));
    for (unsigned int i = 0; i < extensions.size(); ++i) {
        for (const auto& [cert, kind] : {std::pair{x509.get(), rows[i].x509}, std::pair{pkix.get(), rows[i].pkix}}) {
            NUVValExtensionMapping mapping = cert->mapExtension(*extensions.at(i));
            EXPECT_EQ(mapping.kind, kind) << rows[i].oid;
            EXPECT_EQ(mapping.factory != nullptr, kind != -1) << rows[i].oid;
        }
    }
}

TEST_F(ValWrapperTest, AValueIsDecodedOnceAndKept) {
    std::unique_ptr<NUVValCert> cert = wrap(CertBuilder().basicConstraints(true, 4).sign(key()));
    NUVValExtension first = cert->getExtension(NUV_EXT_BASIC_CONSTRAINTS);
    NUVValExtension second = cert->getExtension(NUV_EXT_BASIC_CONSTRAINTS);
    ASSERT_NE(first.value, nullptr);
    // The same address means that the second request returned the object decoded by the first. It
    // stays with the check object, so the caller must not delete it.
    EXPECT_EQ(first.value, second.value);
    EXPECT_TRUE(first.critical);
    long pathLen = 0;
    // A result of 0 means the number was present and has been written to pathLen, here the 4 given
    // to the builder.
    EXPECT_EQ(static_cast<NUVASNXBasicConstraints*>(first.value)->pathLenConstraint.get_value(pathLen), 0);
    EXPECT_EQ(pathLen, 4);
}

// A short value is decoded once per thread and shared by the check objects
// of the same bytes; it lives as long as the last of them. A longer value
// views its own certificate's bytes and is decoded for each.
TEST_F(ValWrapperTest, ShortValuesAreSharedByCheckObjectsOfTheSameBytes) {
    const Bytes der = CertBuilder()
                          .basicConstraints(true, 4)
                          .subjectAltName({TestGeneralName::dns("a-long-host-name.example.com")})
                          .sign(key());
    std::unique_ptr<NUVValCert> first = wrap(der);
    std::unique_ptr<NUVValCert> second = wrap(der);
    const auto basic = first->getExtensionAs<NUVASNXBasicConstraints>(NUV_EXT_BASIC_CONSTRAINTS);
    EXPECT_EQ(second->getExtension(NUV_EXT_BASIC_CONSTRAINTS).value, basic.value);
    EXPECT_NE(first->getExtension(NUV_EXT_SUBJECT_ALT_NAME).value,
              second->getExtension(NUV_EXT_SUBJECT_ALT_NAME).value);
    second.reset();
    long pathLen = 0;
    EXPECT_EQ(basic.value->pathLenConstraint.get_value(pathLen), 0);
    EXPECT_EQ(pathLen, 4);
}

// The same bytes decoded as another kind's class are decoded afresh: an
// empty list is a BasicConstraints but no SubjectAltName.
TEST_F(ValWrapperTest, SharedValuesAreKeptApartByClass) {
    const Bytes empty = {0x30, 0x00};
    std::unique_ptr<NUVValCert> basic = wrap(CertBuilder().rawExtension("2.5.29.19", true, empty).sign(key()));
    std::unique_ptr<NUVValCert> names = wrap(CertBuilder().rawExtension("2.5.29.17", true, empty).sign(key()));
    EXPECT_NE(basic->getExtension(NUV_EXT_BASIC_CONSTRAINTS).value, nullptr);
    EXPECT_THROW(names->getExtension(NUV_EXT_SUBJECT_ALT_NAME), NUVASNException);
}

// A critical flag that cannot be read stops the construction, and the check
// object releases the certificate it was handed (the sanitizer sees a leak).
// A decoded extension always has a flag, so the test empties it in memory.
TEST_F(ValWrapperTest, UnreadableCriticalFlagStopsConstruction) {
    for (Kind kind : {Kind::Native, Kind::PKIX}) {
        NUVASNx509Certificate* certificate = TestChain::decode(CertBuilder().subjectKeyId().sign(key()));
        certificate->edit_fields().tbsCertificate.extensions.inner.at(0)->critical.empty();
        try {
            if (kind == Kind::PKIX)
                NUVValPKIXCert(certificate, &validator);
            else
                NUVValCert(certificate, &validator, true);
            ADD_FAILURE() << "no exception";
        } catch (const NUVASNException& e) {
            EXPECT_EQ(e.getError(), NUVASN_ERR_INVALID);
        }
    }
}

struct MalformedCase {
    const char* name;
    const char* oid;
    // Must be the kind that belongs to the oid, since the test asks for this number and expects
    // the bad value behind it.
    int kind;
    Bytes value;
};

class MalformedValue : public ValWrapperTest, public testing::WithParamInterface<MalformedCase> {};

// The certificate is still usable; only the kind whose value is bad raises,
// and it raises again at every request instead of handing out what the
// failed read left behind.
TEST_P(MalformedValue, RaisesAtEveryRequestAndLeavesTheOthersAlone) {
    const MalformedCase& c = GetParam();
    // Declared outside the macro below, which runs its statement in a block of its own.
    std::unique_ptr<NUVValCert> cert;
    ASSERT_NO_THROW(
        cert = wrap(CertBuilder().rawExtension(c.oid, true, c.value).subjectKeyId(Bytes{1, 2, 3}).sign(key())));
    // The extension is critical and its value is bad, but the OID has a kind, so it does not count
    // as unknown. The value itself has not been read at this point.
    EXPECT_FALSE(cert->hasUnknownCriticalExtension());
    // Both start at 0, so a request that does not throw is seen in the checks below as well.
    int codes[2] = {0, 0};
    for (int& code : codes) {
        try {
            cert->getExtension(c.kind);
            ADD_FAILURE() << "no exception";
        } catch (const NUVASNException& e) {
            code = e.getError();
        }
    }
    EXPECT_NE(codes[0], 0);
    // The same code twice shows that the second request fails just as the first did, instead of
    // returning a half-read object.
    EXPECT_EQ(codes[1], codes[0]);
    EXPECT_NE(cert->getExtension(NUV_EXT_SUBJECT_KEY_ID).value, nullptr);
}

// The truncated value announces three content bytes and has two. The one with trailing bytes is a
// complete empty sequence, 30 00, followed by 05 00. The wrong type is an octet string where
// KeyUsage is a bit string, and 0x89 is context tag 9, while GeneralName ends at 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedValue,
    testing::Values(MalformedCase{"TruncatedBasicConstraints", "2.5.29.19", 7, {0x30, 0x03, 0x01, 0x01}},
                    MalformedCase{"BasicConstraintsWithTrailingBytes", "2.5.29.19", 7, {0x30, 0x00, 0x05, 0x00}},
                    MalformedCase{"KeyUsageOfTheWrongType", "2.5.29.15", 3, {0x04, 0x01, 0x06}},
                    MalformedCase{"AltNameOfAnUnknownTag", "2.5.29.17", 5, {0x30, 0x02, 0x89, 0x00}}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

struct NameFormCase {
    const char* name;
    std::vector<Bytes> names;
    bool recognised;
};

// The form under tag 0: a type OID followed by a value in its own explicit tag 0. 0x0C makes that
// value a UTF8String.
Bytes otherName() {
    return TestDer::tlv(TestDer::context(0, true),
                        TestDer::cat({TestDer::oid("1.3.6.1.5.5.7.8.4"),
                                      TestDer::tlv(TestDer::context(0, true), TestDer::text(0x0C, "x"))}));
}
// The form under tag 8, which holds the content of an OID without its usual tag. 0x2A is 42 = 1 *
// 40 + 2, so the bytes stand for 1.2.3.
Bytes registeredId() { return TestDer::tlv(TestDer::context(8, false), {0x2A, 0x03}); }

class NameForms : public testing::TestWithParam<NameFormCase> {};

TEST_P(NameForms, OnlyTheHandledFormsCount) {
    const NameFormCase& c = GetParam();
    NUVASNSequenceOf<NUVASNGeneralName> names(0);
    const Bytes der = TestDer::sequence(c.names);
    // Decodes the sequence into names, which must be filled before the check below looks at them.
    NUVASNUtility::setDEREncoding(NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())), names);
    // A static call that needs no check object. One handled form is enough: otherName alone gives
    // false, otherName followed by a DNS name gives true, and an empty list gives false.
    EXPECT_EQ(NUVValWrapper::recogniseGeneralNameForm(names), c.recognised);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameForms,
    testing::Values(NameFormCase{"Empty", {}, false}, NameFormCase{"OtherNameOnly", {otherName()}, false},
                    NameFormCase{"RegisteredIdOnly", {registeredId()}, false},
                    NameFormCase{"OtherThenDns", {otherName(), TestGeneralName::dns("a.test").der()}, true},
                    NameFormCase{"Email", {TestGeneralName::email("a@a.test").der()}, true},
                    NameFormCase{"DirectoryName", {TestGeneralName::dirName(TestChain::name(2)).der()}, true},
                    NameFormCase{"Uri", {TestGeneralName::uri("http://a.test/").der()}, true},
                    NameFormCase{"IpAddress", {TestGeneralName::ip({10, 0, 0, 1}).der()}, true}),
    [](const testing::TestParamInfo<NameFormCase>& info) { return std::string(info.param.name); });

}  // namespace
