// The fixture builder is what every other test stands on, so what it builds
// is checked here by OpenSSL's own decoder and verifier.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "support/certbuilder.h"
#include "support/crlbuilder.h"
#include "support/tempdir.h"

namespace {

using Bytes = TestDer::Bytes;
using CertPtr = OsslPtr<X509, X509_free>;
using CrlPtr = OsslPtr<X509_CRL, X509_CRL_free>;

// Decodes the whole input or fails the test.
CertPtr parseCert(const Bytes& der) {
    // d2i_X509 moves the cursor past the bytes it used, so comparing the cursor with the end of
    // the buffer catches trailing bytes that a plain success check would miss. The checks are
    // EXPECTs because a gtest ASSERT cannot sit in a function that returns a value. A failed
    // decode therefore comes back as null, and callers assert on the result before using it.
    const unsigned char* cursor = der.data();
    CertPtr cert(d2i_X509(nullptr, &cursor, static_cast<long>(der.size())));
    EXPECT_TRUE(cert);
    EXPECT_EQ(cursor, der.data() + der.size());
    return cert;
}

CrlPtr parseCrl(const Bytes& der) {
    // Same contract as parseCert: the cursor must land on the end of the input, and a null result
    // reaches the caller, who has to assert on it.
    const unsigned char* cursor = der.data();
    CrlPtr crl(d2i_X509_CRL(nullptr, &cursor, static_cast<long>(der.size())));
    EXPECT_TRUE(crl);
    EXPECT_EQ(cursor, der.data() + der.size());
    return crl;
}

// Copies the content octets alone, without tag or length. OpenSSL keeps an INTEGER as its
// magnitude and a BIT STRING without its unused-bits octet, so neither a sign nor a bit count
// shows up in the result. The pointer must not be null.
Bytes bytesOf(const ASN1_STRING* s) { return Bytes(ASN1_STRING_get0_data(s), ASN1_STRING_get0_data(s) + ASN1_STRING_length(s)); }

// The key is made by calling a factory inside the test, so two calls give two different keys of
// one kind. The name becomes part of the test's name, which gtest limits to letters, digits and
// underscores, and it has to be unique in the suite.
struct KeyCase {
    const char* name;
    std::function<TestKey()> make;
};

// gtest finds this through the argument's namespace, so it must stay beside KeyCase. Without it a
// failure would print the parameter as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class FixtureKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(FixtureKeyTest, SignedCertificateVerifiesOnlyUnderItsIssuerKey) {
    // Both keys come from the same factory, so the check against the subject's key fails because
    // the key differs and not because the algorithm does.
    TestKey issuer = GetParam().make();
    TestKey subject = GetParam().make();
    CertPtr cert = parseCert(CertBuilder().issuer({{"CN", "CA"}}).subject({{"CN", "EE"}}).publicKey(subject).sign(issuer));
    ASSERT_TRUE(cert);
    EXPECT_EQ(X509_verify(cert.get(), issuer.get()), 1);
    // X509_verify gives 0 for a wrong signature and a negative value for an error, so the test
    // rules out success rather than expecting one particular failure code.
    EXPECT_NE(X509_verify(cert.get(), subject.get()), 1);
    // The inner and outer signature algorithms agree.
    const X509_ALGOR* outer = nullptr;
    X509_get0_signature(nullptr, &outer, cert.get());
    EXPECT_EQ(X509_ALGOR_cmp(outer, X509_get0_tbs_sigalg(cert.get())), 0);
}

TEST_P(FixtureKeyTest, KeyPemRoundTrips) {
    TestKey key = GetParam().make();
    const std::string pem = key.privateKeyPem();
    // The BIO reads straight from the string's memory without copying it, so pem has to outlive
    // it; declaring pem first ensures that.
    OsslPtr<BIO, BIO_free> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    OsslPtr<EVP_PKEY, EVP_PKEY_free> read(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    ASSERT_TRUE(read);
    EXPECT_EQ(EVP_PKEY_eq(read.get(), key.get()), 1);
    // The temporary TestKey lives until the end of the full expression, so the pointer from get()
    // stays valid during the comparison.
    EXPECT_EQ(EVP_PKEY_eq(TestKey::fromPrivateKeyPem(pem).get(), key.get()), 1);
    // Half of the text has lost its END line, so the reader must report an error instead of
    // returning a partial key.
    EXPECT_THROW(TestKey::fromPrivateKeyPem(pem.substr(0, pem.size() / 2)), std::runtime_error);
}

// Rsa2048 needs a lambda because its factory takes a size, while the other factories are passed
// directly. The last argument names each run after its case, giving for example
// Keys/FixtureKeyTest.KeyPemRoundTrips/EcP256.
INSTANTIATE_TEST_SUITE_P(Keys, FixtureKeyTest,
                         testing::Values(KeyCase{"Rsa2048", [] { return TestKey::rsa(2048); }},
                                         KeyCase{"EcP256", TestKey::ecP256}, KeyCase{"EcP384", TestKey::ecP384},
                                         KeyCase{"Ed25519", TestKey::ed25519}),
                         [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(FixtureBuilderTest, TypedExtensionsDecodeToWhatWasAsked) {
    // Issuer and subject have different keys, so a subject key identifier taken from the signer,
    // or an authority key identifier taken from the subject, would be noticed below.
    TestKey root = TestKey::ecP256();
    TestKey leaf = TestKey::ecP256();
    CertPtr cert = parseCert(
        CertBuilder()
            .subject({{"C", "US"}, {"O", "Test"}, {"CN", "Leaf"}})
            .publicKey(leaf)
            .basicConstraints(true, 0)
            .keyUsage(CertBuilder::KeyCertSign | CertBuilder::CrlSign)
            .subjectKeyId()
            .authorityKeyId()
            .subjectAltName({TestGeneralName::email("a@example.com"), TestGeneralName::dns("example.com"),
                             TestGeneralName::uri("http://example.com/"), TestGeneralName::ip({192, 0, 2, 1}),
                             TestGeneralName::dirName({{"CN", "Alt"}})})
            .extendedKeyUsage({"serverAuth", "1.3.6.1.5.5.7.3.2"})
            .certificatePolicies({"2.16.840.1.101.3.2.1.48.1", "anyPolicy"})
            .nameConstraints({TestGeneralName::dns(".example.com")}, {})
            .sign(root));
    ASSERT_TRUE(cert);
    // One for each typed call: basic constraints, key usage, the two key identifiers, alternative
    // names, extended key usage, policies and name constraints. The count is also where the name
    // constraints extension is accounted for, as it is not decoded further down.
    ASSERT_EQ(X509_get_ext_count(cert.get()), 8);
    EXPECT_EQ(X509_get_version(cert.get()), X509_VERSION_3);

    // X509_get_ext_d2i returns a new object that the caller frees, hence the owning pointer. It
    // returns null when the extension is absent, occurs twice or does not decode, so the assertion
    // covers those three cases.
    OsslPtr<BASIC_CONSTRAINTS, BASIC_CONSTRAINTS_free> bc(
        static_cast<BASIC_CONSTRAINTS*>(X509_get_ext_d2i(cert.get(), NID_basic_constraints, nullptr, nullptr)));
    ASSERT_TRUE(bc);
    EXPECT_TRUE(bc->ca);
    EXPECT_EQ(ASN1_INTEGER_get(bc->pathlen), 0);
    EXPECT_EQ(X509_get_key_usage(cert.get()), static_cast<uint32_t>(KU_KEY_CERT_SIGN | KU_CRL_SIGN));
    EXPECT_EQ(bytesOf(X509_get0_subject_key_id(cert.get())), leaf.keyIdentifier());
    EXPECT_EQ(bytesOf(X509_get0_authority_key_id(cert.get())), root.keyIdentifier());
    // One usage was requested by short name and the other by dotted OID, and both must end up as
    // the matching flag.
    EXPECT_EQ(X509_get_extended_key_usage(cert.get()), static_cast<uint32_t>(XKU_SSL_SERVER | XKU_SSL_CLIENT));

    OsslPtr<GENERAL_NAMES, GENERAL_NAMES_free> san(
        static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert.get(), NID_subject_alt_name, nullptr, nullptr)));
    ASSERT_TRUE(san);
    const int expected[] = {GEN_EMAIL, GEN_DNS, GEN_URI, GEN_IPADD, GEN_DIRNAME};
    // This has to be an ASSERT: the loop below dereferences five elements by index. Comparing
    // types position by position also shows that the names keep the order in which they were
    // given.
    ASSERT_EQ(sk_GENERAL_NAME_num(san.get()), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sk_GENERAL_NAME_value(san.get(), i)->type, expected[i]);

    OsslPtr<CERTIFICATEPOLICIES, CERTIFICATEPOLICIES_free> policies(
        static_cast<CERTIFICATEPOLICIES*>(X509_get_ext_d2i(cert.get(), NID_certificate_policies, nullptr, nullptr)));
    ASSERT_TRUE(policies);
    EXPECT_EQ(sk_POLICYINFO_num(policies.get()), 2);
    EXPECT_EQ(OBJ_obj2nid(sk_POLICYINFO_value(policies.get(), 1)->policyid), NID_any_policy);
    EXPECT_EQ(X509_NAME_entry_count(X509_get_subject_name(cert.get())), 3);
}

TEST(FixtureBuilderTest, RawExtensionsAreKeptAsGivenIncludingDuplicates) {
    TestKey key = TestKey::ecP256();
    // These two octets are a complete DER NULL. Reading them back unchanged shows that the builder
    // adds no wrapping of its own inside the extension value.
    const Bytes value{0x05, 0x00};
    CertPtr cert = parseCert(CertBuilder()
                                 .rawExtension("1.2.3.4", true, value)
                                 .basicConstraints(true, -1)
                                 .rawExtension("1.2.3.4", false, value)
                                 .sign(key));
    ASSERT_TRUE(cert);
    ASSERT_EQ(X509_get_ext_count(cert.get()), 3);
    // The two extensions share OID and value and differ in the critical flag, so the flags at
    // positions 0 and 2 prove that neither was dropped, merged or moved around the typed extension
    // between them.
    EXPECT_EQ(X509_EXTENSION_get_critical(X509_get_ext(cert.get(), 0)), 1);
    EXPECT_EQ(X509_EXTENSION_get_critical(X509_get_ext(cert.get(), 2)), 0);
    for (int i : {0, 2}) EXPECT_EQ(bytesOf(X509_EXTENSION_get_data(X509_get_ext(cert.get(), i))), value);
    OsslPtr<BASIC_CONSTRAINTS, BASIC_CONSTRAINTS_free> bc(
        static_cast<BASIC_CONSTRAINTS*>(X509V3_EXT_d2i(X509_get_ext(cert.get(), 1))));
    ASSERT_TRUE(bc);
    // The -1 is really encoded as a negative INTEGER. Had the field been left out, pathlen would
    // be null and ASN1_INTEGER_get would return 0.
    EXPECT_EQ(ASN1_INTEGER_get(bc->pathlen), -1);
    EXPECT_EQ(X509_verify(cert.get(), key.get()), 1);
}

TEST(FixtureBuilderTest, HeaderFieldsFollowTheBuilder) {
    TestKey key = TestKey::ed25519();
    CertPtr v2 = parseCert(CertBuilder()
                               .version(2)
                               .serial(Bytes{0xFF})
                               .issuerUniqueId({0xA5, 0x80}, 7)
                               .subjectUniqueId({0x01})
                               .subject({{"C", "US"},
                                         {"2.5.4.10", "Org"},
                                         {"OU", "T61", V_ASN1_TELETEXSTRING},
                                         {"CN", "Both", MBSTRING_UTF8, true}})
                               .sign(key));
    ASSERT_TRUE(v2);
    EXPECT_EQ(X509_get_version(v2.get()), X509_VERSION_2);
    // The serial was given as the content octet FF, which is -1 in two's complement. The builder
    // therefore takes the bytes as they are and adds no leading zero to make them positive.
    EXPECT_EQ(ASN1_INTEGER_get(X509_get0_serialNumber(v2.get())), -1);
    const ASN1_BIT_STRING* issuerUid = nullptr;
    const ASN1_BIT_STRING* subjectUid = nullptr;
    X509_get0_uids(v2.get(), &issuerUid, &subjectUid);
    ASSERT_TRUE(issuerUid && subjectUid);
    // Seven unused bits leave 16 - 7 = 9 significant ones, so only the top bit of the last octet
    // counts. The decoder clears unused bits, and 0x80 comes through that unchanged.
    EXPECT_EQ(bytesOf(issuerUid), (Bytes{0xA5, 0x80}));
    EXPECT_EQ(bytesOf(subjectUid), Bytes{0x01});

    const X509_NAME* name = X509_get_subject_name(v2.get());
    ASSERT_EQ(X509_NAME_entry_count(name), 4);
    // Expected types in attribute order: the country is a PrintableString, the organization given
    // by OID gets UTF8String without asking, and the last two follow the type passed in.
    const int stringTypes[] = {V_ASN1_PRINTABLESTRING, V_ASN1_UTF8STRING, V_ASN1_TELETEXSTRING, V_ASN1_UTF8STRING};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ASN1_STRING_type(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, i))), stringTypes[i]);
    // The last two attributes share one RDN.
    EXPECT_EQ(X509_NAME_ENTRY_set(X509_NAME_get_entry(name, 2)), X509_NAME_ENTRY_set(X509_NAME_get_entry(name, 3)));

    // Version 1 leaves the field out, even with extensions present.
    const Bytes longSerial(20, 0x7F);
    // Twenty octets of 7F have the top bit clear, so the value is positive without a padding octet
    // and its magnitude equals the bytes passed in.
    CertPtr v1 = parseCert(CertBuilder().version(1).serial(longSerial).subjectKeyId().sign(key));
    ASSERT_TRUE(v1);
    EXPECT_EQ(X509_get_version(v1.get()), X509_VERSION_1);
    EXPECT_EQ(X509_get_ext_count(v1.get()), 1);
    EXPECT_EQ(bytesOf(X509_get0_serialNumber(v1.get())), longSerial);
}

// An instant in seconds since 1970, the form asked of the builder, and the ASN.1 string type that
// the encoded time must have.
struct TimeCase {
    time_t when;
    TimeForm form;
    int type;
};

void PrintTo(const TimeCase& c, std::ostream* out) { *out << c.when << (c.form == TimeForm::Generalized ? " generalized" : ""); }

class FixtureTimeTest : public testing::TestWithParam<TimeCase> {};

TEST_P(FixtureTimeTest, ValidityUsesTheTimeTypeOfItsYear) {
    TestKey key = TestKey::ecP256();
    const TimeCase& c = GetParam();
    // Both ends of the validity get the same instant, so one loop can check notBefore and notAfter
    // against the same expectation.
    CertPtr cert = parseCert(CertBuilder().validity(c.when, c.when, c.form).sign(key));
    ASSERT_TRUE(cert);
    for (const ASN1_TIME* t : {X509_get0_notBefore(cert.get()), X509_get0_notAfter(cert.get())}) {
        EXPECT_EQ(ASN1_STRING_type(t), c.type);
        EXPECT_EQ(ASN1_TIME_cmp_time_t(t, c.when), 0);
    }
}

// The two-digit year of a UTCTime covers 1950 to 2049 in X.509, so the first four cases sit one
// second to either side of each limit. The last is an instant in 2020, which Auto would write as
// UTCTime, and shows that the form can be forced.
INSTANTIATE_TEST_SUITE_P(Years, FixtureTimeTest,
                         testing::Values(TimeCase{-631152001, TimeForm::Auto, V_ASN1_GENERALIZEDTIME},  // 1949-12-31T23:59:59Z
                                         TimeCase{-631152000, TimeForm::Auto, V_ASN1_UTCTIME},          // 1950-01-01T00:00:00Z
                                         TimeCase{2524607999, TimeForm::Auto, V_ASN1_UTCTIME},          // 2049-12-31T23:59:59Z
                                         TimeCase{2524608000, TimeForm::Auto, V_ASN1_GENERALIZEDTIME},  // 2050-01-01T00:00:00Z
                                         TimeCase{1577836800, TimeForm::Generalized, V_ASN1_GENERALIZEDTIME}));

TEST(FixtureBuilderTest, CrlCarriesEntriesAndExtensions) {
    TestKey key = TestKey::rsa(2048);
    const time_t revokedAt = 1600000000;
    // Calls work on the entry added last: entryExtension belongs to the second revoke, whose
    // serial is given as raw octets 01 00, that is 256. The first entry gets a reason code through
    // its third argument instead.
    CrlPtr crl = parseCrl(CrlBuilder()
                              .issuer({{"CN", "CA"}})
                              .revoke(5, revokedAt, 1)
                              .revoke(Bytes{0x01, 0x00}, revokedAt)
                              .entryExtension("1.2.3.4", false, {0x05, 0x00})
                              .crlNumber(3)
                              .authorityKeyId()
                              .sign(key, "SHA384"));
    ASSERT_TRUE(crl);
    EXPECT_EQ(X509_CRL_verify(crl.get(), key.get()), 1);
    EXPECT_EQ(X509_CRL_get_version(crl.get()), X509_CRL_VERSION_2);
    // The CRL number and the authority key identifier. Extensions of an entry are kept with that
    // entry and do not count here.
    EXPECT_EQ(X509_CRL_get_ext_count(crl.get()), 2);
    EXPECT_NE(X509_CRL_get0_nextUpdate(crl.get()), nullptr);

    // The stack belongs to the CRL and must not be freed. Its size is asserted before the two
    // elements are fetched by index.
    STACK_OF(X509_REVOKED)* revoked = X509_CRL_get_REVOKED(crl.get());
    ASSERT_EQ(sk_X509_REVOKED_num(revoked), 2);
    const X509_REVOKED* first = sk_X509_REVOKED_value(revoked, 0);
    OsslPtr<ASN1_ENUMERATED, ASN1_ENUMERATED_free> reason(
        static_cast<ASN1_ENUMERATED*>(X509_REVOKED_get_ext_d2i(first, NID_crl_reason, nullptr, nullptr)));
    ASSERT_TRUE(reason);
    EXPECT_EQ(ASN1_ENUMERATED_get(reason.get()), 1);
    EXPECT_EQ(ASN1_TIME_cmp_time_t(X509_REVOKED_get0_revocationDate(first), revokedAt), 0);
    const X509_REVOKED* second = sk_X509_REVOKED_value(revoked, 1);
    EXPECT_EQ(ASN1_INTEGER_get(X509_REVOKED_get0_serialNumber(second)), 256);
    EXPECT_EQ(X509_REVOKED_get_ext_count(second), 1);

    // Passing nullopt drops nextUpdate, which the builder otherwise fills in by itself, as the
    // first CRL showed. With no entries the revoked list is left out altogether, so OpenSSL
    // reports null and not an empty stack.
    CrlPtr bare = parseCrl(CrlBuilder().version(1).nextUpdate(std::nullopt).sign(TestKey::ed25519()));
    ASSERT_TRUE(bare);
    EXPECT_EQ(X509_CRL_get_version(bare.get()), X509_CRL_VERSION_1);
    EXPECT_EQ(X509_CRL_get0_nextUpdate(bare.get()), nullptr);
    EXPECT_EQ(X509_CRL_get_REVOKED(bare.get()), nullptr);
}

TEST(FixtureBuilderTest, TempDirHoldsPemFilesAndGoesAway) {
    TestKey key = TestKey::ecP256();
    // Declared outside the inner block, because the path is needed after the TempDir that supplied
    // it has been destroyed.
    std::filesystem::path dir;
    {
        TempDir temp;
        dir = temp.path();
        std::filesystem::path file = temp.writePem("root.pem", "CERTIFICATE", CertBuilder().sign(key));
        FILE* in = std::fopen(file.c_str(), "r");
        ASSERT_NE(in, nullptr);
        CertPtr cert(PEM_read_X509(in, nullptr, nullptr, nullptr));
        // Closed before the assertion, since a failing ASSERT returns from the test at once and
        // would leave the file open.
        std::fclose(in);
        ASSERT_TRUE(cert);
        EXPECT_EQ(X509_verify(cert.get(), key.get()), 1);
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
}

}
