// The host's data stores, library registry and method objects: what the
// validator finds through them and who owns what it is handed.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <openssl/objects.h>

#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvhubglobal.h"
#include "nuvlibrarymanager.h"
#include "nuvvalerrors.h"
#include "nuvvalmethod.h"
#include "support/certbuilder.h"
#include "support/crlbuilder.h"
#include "support/tempdir.h"
#include "val/nuvdirectorydatasource.h"
#include "val/nuvhttpclient.h"
#include "val/nuvmemorydatasource.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasncertificatelist.h"
#include "x509/nuvasncrlcontainer.h"
#include "x509/nuvasnx509certificate.h"

namespace {

using Bytes = TestDer::Bytes;

// The cast narrows the length to the 32 bits the buffer class takes. Callers often pass a
// temporary, which lives until the end of the full expression and so outlasts the call it is
// passed to.
NUVASNCBuffer view(const Bytes& der) { return NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())); }

// Encodes the test name to DER and decodes that into the library's own name type, which is what
// the store queries take. The caller owns the result; a dereferenced temporary lasts until the
// query using it has returned.
std::unique_ptr<NUVASNx500Name> nameOf(const TestName& name) {
    auto decoded = std::make_unique<NUVASNx500Name>(0);
    NUVASNUtility::setDEREncoding(view(name.der()), *decoded);
    return decoded;
}

// Encodes the object afresh, so tests can compare what a store hands out octet for octet with the
// DER that was put in.
Bytes derOf(const NUVASNObject& object) { return NUVASNUtility::getDEREncoding(object).bytes(); }

// The DER of every element of a container, in order.
template <class Container>
std::vector<Bytes> dersOf(const Container& container) {
    std::vector<Bytes> ders;
    for (unsigned int i = 0; i < container.size(); ++i) ders.push_back(derOf(*container.at(i)));
    return ders;
}

// The encodings of what a query found; the container is released here.
template <class Container>
std::vector<Bytes> found(Container* container) {
    // Ownership is taken before any check, so the container is freed even when an expectation
    // below fails.
    std::unique_ptr<Container> owned(container);
    EXPECT_NE(owned, nullptr);
    // Each query made through this helper is held to the ownership flag, including those that find
    // nothing.
    EXPECT_EQ(owned->ownership(), NUV_OWNING);
    return dersOf(*owned);
}

// A store whose subject query is its own, counting the times it is asked.
class AnsweringStore : public NUVMemoryDataSource {
public:
    NUVASNCertificateContainer* getCertificatesBySubject(const NUVASNx500Name& subject) override {
        ++asked;
        return NUVMemoryDataSource::getCertificatesBySubject(subject);
    }
    int asked = 0;
};

class DataSourceTest : public testing::Test {
protected:
    Bytes cert(const TestName& subject, long serial = 1) const {
        return CertBuilder().issuer(caName).subject(subject).serial(serial).publicKey(key).sign(key);
    }
    Bytes crl(const TestName& issuer, long number) const {
        return CrlBuilder().issuer(issuer).crlNumber(number).sign(key);
    }
    Bytes crlWithIdp(const TestName& issuer, long number, const CrlBuilder::IssuingDistributionPoint& idp) const {
        return CrlBuilder().issuer(issuer).crlNumber(number).issuingDistributionPoint(idp).sign(key);
    }

    // GoogleTest builds a new fixture object for each test, so key and name are set up anew and
    // nothing carries over from one test to the next.
    TestKey key = TestKey::ecP256();
    TestName caName{{"CN", "Example CA"}, {"O", "Acme"}};
};

TEST_F(DataSourceTest, SubjectLookUpMatchesNamesDifferingInCaseAndSpace) {
    NUVMemoryDataSource store;
    const Bytes plain = cert({{"CN", "Alice Smith"}, {"O", "Acme"}}, 1);
    const Bytes folded = cert({{"CN", "  alice   SMITH "}, {"O", "ACME"}}, 2);
    const Bytes printable = cert({{"CN", "ALICE SMITH", V_ASN1_PRINTABLESTRING}, {"O", "acme"}}, 3);
    const Bytes other = cert({{"CN", "Alice Smyth"}, {"O", "Acme"}}, 4);
    const Bytes reordered = cert({{"O", "Acme"}, {"CN", "Alice Smith"}}, 5);
    for (const Bytes& der : {plain, folded, printable, other, reordered}) EXPECT_TRUE(store.addCertificate(view(der)));
    EXPECT_FALSE(store.addCertificate(view(plain)));
    EXPECT_EQ(store.certificateCount(), 5u);

    auto query = nameOf({{"CN", "alice smith"}, {"O", "acme"}});
    EXPECT_EQ(found(store.getCertificatesBySubject(*query)), (std::vector<Bytes>{plain, folded, printable}));
    EXPECT_EQ(found(store.getCertificatesBySubject(*nameOf({{"CN", "Bob"}}))), std::vector<Bytes>{});
    // The empty Name asks for every certificate, in the order added.
    EXPECT_EQ(found(store.getCertificatesBySubject(NUVASNx500Name(0))),
              (std::vector<Bytes>{plain, folded, printable, other, reordered}));
}

// The serial is looked up as the hex of its DER INTEGER contents, together with the issuer name,
// which is matched without regard to case here too. Serial 0x1234 is found as "1234", while 0x80
// is stored as the octets 00 80 and found as "0080".
TEST_F(DataSourceTest, IssuerAndSerialLookUp) {
    NUVMemoryDataSource store;
    const Bytes small = cert({{"CN", "Leaf"}}, 0x1234);
    // 0x80 needs a leading zero octet to stay positive: the key is the contents.
    const Bytes padded = cert({{"CN", "Leaf"}}, 0x80);
    store.addCertificate(view(small));
    store.addCertificate(view(padded));
    auto issuer = nameOf({{"CN", "example ca"}, {"O", "ACME"}});
    EXPECT_EQ(found(store.getCertificatesByIssuerAndSerial(*issuer, "1234")), std::vector<Bytes>{small});
    // Colons between octets are ignored, so this form and the next one find the same certificate.
    EXPECT_EQ(found(store.getCertificatesByIssuerAndSerial(*issuer, "00:80")), std::vector<Bytes>{padded});
    EXPECT_EQ(found(store.getCertificatesByIssuerAndSerial(*issuer, "0080")), std::vector<Bytes>{padded});
    // Without the leading zero octet the text no longer equals the contents, so nothing is found.
    EXPECT_TRUE(found(store.getCertificatesByIssuerAndSerial(*issuer, "80")).empty());
    // "Leaf" is the subject of both certificates, not their issuer; the right serial alone is not
    // enough.
    EXPECT_TRUE(found(store.getCertificatesByIssuerAndSerial(*nameOf({{"CN", "Leaf"}}), "1234")).empty());
}

// A CRL answers for the certificates it covers: getARLsBySubject for CA
// certificates, getCRLsBySubject for end entities, under its issuer and
// under the directory names of its distribution point.
TEST_F(DataSourceTest, CrlsAnswerByTheCertificatesTheyCover) {
    NUVMemoryDataSource store;
    const TestName pointName{{"CN", "CRL1"}, {"O", "Acme"}};
    const Bytes plain = crl(caName, 1);
    const Bytes userOnly = crlWithIdp(caName, 2, {.fullName = {TestGeneralName::uri("http://crl.example/users.crl")},
                                                  .onlyUsers = true});
    const Bytes arl = crlWithIdp(caName, 3, {.fullName = {TestGeneralName::uri("http://crl.example/ca.crl")},
                                             .onlyAuthorities = true});
    const Bytes attributes = crlWithIdp(caName, 4, {.onlyAttributes = true});
    const Bytes atPoint = crlWithIdp(caName, 5, {.fullName = {TestGeneralName::dirName(pointName)}});
    EXPECT_TRUE(store.addCRL(view(plain), {"ldap://dir.example/cn=Example%20CA?certificateRevocationList"}));
    for (const Bytes& der : {userOnly, arl, attributes, atPoint}) EXPECT_TRUE(store.addCRL(view(der)));
    // Seen again from another URL: filed there too, but not held twice.
    EXPECT_FALSE(store.addCRL(view(arl), {"ldap://dir.example/cn=Example%20CA?authorityRevocationList"}));
    EXPECT_EQ(store.crlCount(), 5u);

    auto issuer = nameOf({{"CN", "EXAMPLE CA"}, {"O", "acme"}});
    EXPECT_EQ(found(store.getCRLsBySubject(*issuer)), (std::vector<Bytes>{plain, userOnly, atPoint}));
    EXPECT_EQ(found(store.getARLsBySubject(*issuer)), (std::vector<Bytes>{plain, arl, atPoint}));
    EXPECT_EQ(found(store.getCRLsBySubject(*nameOf(pointName))), std::vector<Bytes>{atPoint});
    EXPECT_EQ(found(store.getARLsBySubject(*nameOf(pointName))), std::vector<Bytes>{atPoint});

    const std::vector<std::pair<std::string, std::vector<Bytes>>> byUrl = {
        {"ldap://dir.example/cn=Example%20CA?certificateRevocationList", {plain}},
        {"ldap://dir.example/cn=Example%20CA?authorityRevocationList", {arl}},
        {"http://crl.example/users.crl", {userOnly}},
        {"http://crl.example/ca.crl", {arl}},
        {"http://crl.example/CA.crl", {}},
        {"", {}},
    };
    for (const auto& [url, expected] : byUrl) EXPECT_EQ(found(store.getCRLsByURL(url)), expected) << url;
}

TEST_F(DataSourceTest, BadDerIsRefusedAndLeavesTheStoreAlone) {
    NUVMemoryDataSource store;
    Bytes truncated = cert({{"CN", "Leaf"}});
    // With the last octet gone, the outer length claims one octet more than the buffer holds, so
    // decoding must fail.
    truncated.resize(truncated.size() - 1);
    const Bytes crlDer = crl(caName, 1);
    EXPECT_THROW(store.addCertificate(view(truncated)), NUVASNException);
    // Sound DER of the wrong type is refused as well, here a CRL given as a certificate and next
    // the reverse.
    EXPECT_THROW(store.addCertificate(view(crlDer)), NUVASNException);
    EXPECT_THROW(store.addCRL(view(cert({{"CN", "Leaf"}}))), NUVASNException);
    // Neither count can be negative, so a sum of zero shows that no refused input was kept in
    // either store.
    EXPECT_EQ(store.certificateCount() + store.crlCount(), 0u);
}

TEST_F(DataSourceTest, ContainersHoldTheCallersOwnCopies) {
    NUVMemoryDataSource store;
    const Bytes der = cert({{"CN", "Leaf"}});
    NUVASNx509Certificate given(0);
    NUVASNUtility::setDEREncoding(view(der), given);
    store.addCertificate(given);
    store.addCRL(view(crl(caName, 1)));
    auto subject = nameOf({{"CN", "Leaf"}});

    std::unique_ptr<NUVASNCertificateContainer> first(store.getCertificatesBySubject(*subject));
    std::unique_ptr<NUVASNCertificateContainer> second(store.getCertificatesBySubject(*subject));
    ASSERT_EQ(first->size(), 1u);
    ASSERT_EQ(second->size(), 1u);
    EXPECT_NE(first->at(0), &given);
    EXPECT_NE(first->at(0), second->at(0));
    // Taking an object out and changing it touches neither the store nor another answer.
    std::unique_ptr<NUVASNObject> taken(first->pop_front());
    static_cast<NUVASNx509Certificate*>(taken.get())->edit_fields().tbsCertificate.serialNumber.set_value(99);
    taken.reset();
    EXPECT_EQ(derOf(*second->at(0)), der);
    EXPECT_EQ(found(store.getCertificatesBySubject(*subject)), std::vector<Bytes>{der});

    std::unique_ptr<NUVASNCRLContainer> crls1(store.getCRLsBySubject(*nameOf(caName)));
    std::unique_ptr<NUVASNCRLContainer> crls2(store.getCRLsBySubject(*nameOf(caName)));
    ASSERT_EQ(crls1->size(), 1u);
    EXPECT_NE(crls1->at(0), crls2->at(0));
}

// Each side gets an addition after the copy is made: the copy a second certificate, the original a
// CRL. Neither may appear on the other side.
TEST_F(DataSourceTest, DuplicateIsIndependent) {
    auto original = std::make_unique<NUVMemoryDataSource>();
    const Bytes first = cert({{"CN", "Leaf"}}, 1);
    const Bytes second = cert({{"CN", "Leaf"}}, 2);
    original->addCertificate(view(first));
    std::unique_ptr<NUVDataSource> copy(original->duplicate());
    // Confirms the real type of the duplicate, on which the static_cast in the next line relies.
    ASSERT_NE(dynamic_cast<NUVMemoryDataSource*>(copy.get()), nullptr);
    static_cast<NUVMemoryDataSource&>(*copy).addCertificate(view(second));
    original->addCRL(view(crl(caName, 1)));

    auto subject = nameOf({{"CN", "Leaf"}});
    EXPECT_EQ(found(original->getCertificatesBySubject(*subject)), std::vector<Bytes>{first});
    EXPECT_TRUE(found(copy->getCRLsBySubject(*nameOf(caName))).empty());
    // The copy must answer without the original, so the original is destroyed before the last
    // query.
    original.reset();
    EXPECT_EQ(found(copy->getCertificatesBySubject(*subject)), (std::vector<Bytes>{first, second}));
}

// Whether some warning names the file and says what the matter was.
bool warned(const std::vector<NUVString>& warnings, const std::string& file, const std::string& text) {
    // Both texts must occur in the same warning; a file name in one and the reason in another do
    // not count.
    return std::any_of(warnings.begin(), warnings.end(), [&](const NUVString& w) {
        return w.str().find(file) != std::string::npos && w.str().find(text) != std::string::npos;
    });
}

TEST_F(DataSourceTest, DirectoryLoadsDerAndPemBundlesAndReportsTheRest) {
    TempDir dir;
    const Bytes alice = cert({{"CN", "Alice"}}, 1);
    const Bytes bob = cert({{"CN", "Bob"}}, 2);
    const Bytes carol = cert({{"CN", "Carol"}}, 3);
    const Bytes list = crl(caName, 1);
    const Bytes arl = crlWithIdp(caName, 2, {.fullName = {TestGeneralName::uri("http://crl.example/ca.crl")},
                                             .onlyAuthorities = true});
    dir.write("bundle.pem", "preamble text\n" + TestDer::pem("CERTIFICATE", alice) + TestDer::pem("PRIVATE KEY", {1, 2}) +
                                TestDer::pem("CERTIFICATE", bob) + TestDer::pem("X509 CRL", list));
    dir.write("carol.der", carol);
    dir.write("ca.arl", arl);
    dir.write("junk.txt", std::string("not a certificate"));
    dir.write("keyonly.pem", key.privateKeyPem());
    dir.write("badblock.pem", TestDer::pem("CERTIFICATE", {0x30, 0x03, 0x02, 0x01, 0x01}) +
                                  "-----BEGIN X509 CRL-----\n!!!!\n-----END X509 CRL-----\n" +
                                  TestDer::pem("CERTIFICATE", bob));
    dir.write("cut.pem", TestDer::pem("CERTIFICATE", alice).substr(0, 40));
    // Sub-folders are not walked.
    std::filesystem::create_directory(dir.path() / "sub");
    dir.write("sub/dave.der", cert({{"CN", "Dave"}}, 4));

    NUVDirectoryDataSource source(dir.path().string());
    EXPECT_EQ(source.certificateCount(), 3u);
    EXPECT_EQ(source.crlCount(), 2u);
    EXPECT_EQ(found(source.getCertificatesBySubject(*nameOf({{"CN", "bob"}}))), std::vector<Bytes>{bob});
    EXPECT_EQ(found(source.getCertificatesBySubject(*nameOf({{"CN", "Carol"}}))), std::vector<Bytes>{carol});
    EXPECT_EQ(found(source.getCRLsBySubject(*nameOf(caName))), std::vector<Bytes>{list});
    EXPECT_EQ(found(source.getARLsBySubject(*nameOf(caName))), (std::vector<Bytes>{list, arl}));

    const auto& warnings = source.warnings();
    EXPECT_TRUE(warned(warnings, "junk.txt", "neither a certificate nor a CRL"));
    EXPECT_TRUE(warned(warnings, "keyonly.pem", "without a CERTIFICATE or X509 CRL"));
    EXPECT_TRUE(warned(warnings, "badblock.pem", "PEM block 1 (CERTIFICATE)"));
    EXPECT_TRUE(warned(warnings, "badblock.pem", "PEM block 2 (X509 CRL)"));
    EXPECT_TRUE(warned(warnings, "cut.pem", "no END line"));
    EXPECT_EQ(warnings.size(), 5u);

    std::unique_ptr<NUVDataSource> copy(source.duplicate());
    auto* copied = dynamic_cast<NUVDirectoryDataSource*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->warnings().size(), warnings.size());
    EXPECT_EQ(copied->certificateCount(), 3u);
}

// Paths may be files or folders in one list. One that is missing or too large costs only a
// warning, and the others are still loaded.
TEST_F(DataSourceTest, FromFilesTakesFilesAndFoldersAndReportsWhatItCannotRead) {
    TempDir dir;
    TempDir other;
    const Bytes alice = cert({{"CN", "Alice"}}, 1);
    const Bytes bob = cert({{"CN", "Bob"}}, 2);
    const auto aliceFile = dir.writePem("alice.pem", "CERTIFICATE", alice);
    other.write("bob.der", bob);
    // The limit is the size of the larger good file, so both good files fit, and big.der, one
    // octet longer, is just over it.
    const size_t limit = std::max(TestDer::pem("CERTIFICATE", alice).size(), bob.size());
    const auto big = dir.write("big.der", std::string(limit + 1, 'x'));
    const std::string missing = (dir.path() / "missing.pem").string();

    NUVDirectoryDataSource source = NUVDirectoryDataSource::fromFiles(
        {aliceFile.string(), other.path().string(), missing, big.string()}, limit);
    EXPECT_EQ(source.certificateCount(), 2u);
    EXPECT_EQ(found(source.getCertificatesBySubject(*nameOf({{"CN", "Bob"}}))), std::vector<Bytes>{bob});
    EXPECT_TRUE(warned(source.warnings(), "missing.pem", "No such file"));
    EXPECT_TRUE(warned(source.warnings(), "big.der", "larger than"));
    EXPECT_EQ(source.warnings().size(), 2u);

    // A plain file given to the folder constructor does not throw: the source stays empty and says
    // why in its warnings.
    NUVDirectoryDataSource notFolder(aliceFile.string());
    EXPECT_EQ(notFolder.certificateCount(), 0u);
    EXPECT_TRUE(warned(notFolder.warnings(), "alice.pem", "Not a directory"));
}

// Issuer candidates leave out, and count, exactly the certificates whose
// first SubjectKeyIdentifier is readable and names another key; the rest
// keep their order. A duplicate answers alike, the plain query still holds
// every one, and so does a directory store.
TEST_F(DataSourceTest, IssuerCandidatesLeaveOutOnlyCertificatesOfAnotherKey) {
    const Bytes wanted = TestKey::keyIdentifier(key.publicKeyDer());
    const Bytes other = TestKey::keyIdentifier(TestKey::ecP256().publicKeyDer());
    const TestName name{{"CN", "Issuer"}};
    auto candidate = [&](long serial) {
        CertBuilder b;
        b.issuer(caName).subject(name).serial(serial).publicKey(key);
        return b;
    };
    const Bytes kept[] = {
        candidate(1).subjectKeyId(wanted).sign(key),
        candidate(2).sign(key),
        candidate(3).basicConstraints(true).sign(key),
        candidate(4).rawExtension(SN_subject_key_identifier, false, TestDer::integer(5)).sign(key),
        candidate(5).subjectKeyId(wanted).subjectKeyId(other).sign(key),
    };
    const Bytes left[] = {
        candidate(6).subjectKeyId(other).sign(key),
        candidate(7).subjectKeyId(other).subjectKeyId(wanted).sign(key),
    };
    TempDir dir;
    NUVMemoryDataSource store;
    std::vector<Bytes> all;
    for (size_t i = 0; i < std::size(kept); ++i) {
        for (const Bytes& der : {left[i % std::size(left)], kept[i]}) {
            if (store.addCertificate(view(der))) all.push_back(der);
        }
    }
    for (size_t i = 0; i < all.size(); ++i) dir.write("c" + std::to_string(i) + ".der", all[i]);
    std::vector<Bytes> expected;
    std::copy_if(all.begin(), all.end(), std::back_inserter(expected), [&](const Bytes& der) {
        return std::find(std::begin(left), std::end(left), der) == std::end(left);
    });

    NUVDirectoryDataSource directory(dir.path());
    std::unique_ptr<NUVDataSource> copy(store.duplicate());
    for (NUVDataSource* source : {static_cast<NUVDataSource*>(&store), copy.get(),
                                  static_cast<NUVDataSource*>(&directory)}) {
        size_t passedOver = 99;
        EXPECT_EQ(found(source->getIssuerCandidates(*nameOf(name), NUVBuffer(wanted), passedOver)), expected);
        EXPECT_EQ(passedOver, all.size() - expected.size());
        EXPECT_EQ(found(source->getCertificatesBySubject(*nameOf(name))).size(), all.size());
    }
}

// A store whose subject query is its own is asked through that query: the
// key identifiers the memory store keeps are not its answer.
TEST_F(DataSourceTest, IssuerCandidatesOfAStoreWithItsOwnSubjectQueryComeFromIt) {
    AnsweringStore store;
    const Bytes other = TestKey::keyIdentifier(TestKey::ecP256().publicKeyDer());
    const Bytes der = CertBuilder().issuer(caName).subject(caName).publicKey(key).subjectKeyId(other).sign(key);
    store.addCertificate(view(der));
    size_t passedOver = 99;
    EXPECT_EQ(found(store.getIssuerCandidates(*nameOf(caName), NUVBuffer(key.keyIdentifier()), passedOver)),
              std::vector<Bytes>{der});
    EXPECT_EQ(passedOver, 0u);
    EXPECT_EQ(store.asked, 1);
}

// The look-up by encoding finds the certificate with the very bytes, under
// a subject that matches as names do, and no other of that subject; a
// store with its own subject query answers through it.
TEST_F(DataSourceTest, CertificateWithEncodingIsTheOneWithTheSameBytes) {
    const TestName subject{{"CN", "Alice Smith"}, {"O", "Acme"}};
    const Bytes first = cert(subject, 1);
    const Bytes second = cert({{"CN", "alice  SMITH"}, {"O", "acme"}}, 2);
    const Bytes absent = cert(subject, 3);
    TempDir dir;
    NUVMemoryDataSource store;
    AnsweringStore answering;
    for (const Bytes& der : {first, second}) {
        store.addCertificate(view(der));
        answering.addCertificate(view(der));
        dir.write("c" + std::to_string(answering.certificateCount()) + ".der", der);
    }
    NUVDirectoryDataSource directory(dir.path());
    for (NUVDataSource* source : {static_cast<NUVDataSource*>(&store), static_cast<NUVDataSource*>(&directory),
                                  static_cast<NUVDataSource*>(&answering)}) {
        for (const Bytes& der : {first, second}) {
            NUVASNx509Certificate wanted(0);
            NUVASNUtility::setDEREncoding(view(der), wanted);
            std::unique_ptr<NUVASNx509Certificate> match(source->getCertificateWithEncoding(wanted.subject(), wanted));
            ASSERT_NE(match, nullptr);
            EXPECT_EQ(derOf(*match), der);
            EXPECT_NE(match.get(), &wanted);
        }
        NUVASNx509Certificate other(0);
        NUVASNUtility::setDEREncoding(view(absent), other);
        EXPECT_EQ(std::unique_ptr<NUVASNx509Certificate>(source->getCertificateWithEncoding(other.subject(), other)),
                  nullptr);
    }
    EXPECT_EQ(answering.asked, 3);
}

// Many certificates under distinct subjects: each look-up finds exactly its own.
TEST_F(DataSourceTest, ManySubjectsStayApart) {
    NUVMemoryDataSource store;
    std::vector<Bytes> ders;
    for (int i = 0; i < 200; ++i) {
        ders.push_back(cert({{"CN", "Leaf " + std::to_string(i)}}, i + 1));
        store.addCertificate(view(ders.back()));
    }
    EXPECT_EQ(store.certificateCount(), 200u);
    // Checks the first, an early and the last entry, in upper case. "LEAF 7" must find only "Leaf
    // 7", not "Leaf 17" or "Leaf 70", so the whole value has to match.
    for (int i : {0, 7, 199})
        EXPECT_EQ(found(store.getCertificatesBySubject(*nameOf({{"CN", "LEAF " + std::to_string(i)}}))),
                  std::vector<Bytes>{ders[i]});
}

// The keys of names a store was asked for and did not hold are kept;
// what is filed later under an equal name, in another encoding, is found by
// them, and other stores answer for their own certificates only.
TEST_F(DataSourceTest, NamesAskedBeforeTheyAreFiledAreFoundOnceFiled) {
    NUVMemoryDataSource empty;
    NUVMemoryDataSource store;
    auto query = nameOf({{"CN", "alice  SMITH"}});
    EXPECT_EQ(found(empty.getCertificatesBySubject(*query)), std::vector<Bytes>{});
    EXPECT_EQ(found(store.getCertificatesBySubject(*query)), std::vector<Bytes>{});
    const Bytes alice = cert({{"CN", "Alice Smith"}});
    store.addCertificate(view(alice));
    EXPECT_EQ(found(store.getCertificatesBySubject(*query)), std::vector<Bytes>{alice});
    EXPECT_EQ(found(empty.getCertificatesBySubject(*query)), std::vector<Bytes>{});
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(found(store.getCertificatesBySubject(*nameOf({{"CN", "Bob " + std::to_string(i)}}))),
                  std::vector<Bytes>{});
    EXPECT_EQ(found(store.getCertificatesBySubject(*query)), std::vector<Bytes>{alice});
}

// The two factories behave alike, so only their addresses tell them apart, and the address is what
// the test compares.
void* factoryA(void*) { return nullptr; }
void* factoryB(void*) { return nullptr; }

// The registry is shared by the whole process, so counts are taken relative to the starting one
// and the names are chosen to be absent at first. When a name has several entries, the one added
// last is found.
TEST(LibraryManagerTest, FindsTheLatestEntryAndRemovesEveryEntryOfAFactory) {
    const NUVString one = "datasource-test-one";
    const NUVString two = "datasource-test-two";
    const size_t before = NUVLibraryManager::entryCount();
    EXPECT_EQ(NUVLibraryManager::findLibEntry(one), nullptr);
    NUVLibraryManager::addLibEntry(one, factoryA);
    NUVLibraryManager::addLibEntry(one, factoryB);
    NUVLibraryManager::addLibEntry(two, factoryA);
    EXPECT_EQ(NUVLibraryManager::entryCount(), before + 3);
    EXPECT_EQ(NUVLibraryManager::findLibEntry(one), &factoryB);
    EXPECT_EQ(NUVLibraryManager::findLibEntry(two), &factoryA);

    // Removal goes by factory, not by name: it drops A's entries under both names, taking the
    // count from before + 3 to before + 1, while B's entry under the first name stays.
    NUVLibraryManager::removeLibEntries(factoryA);
    EXPECT_EQ(NUVLibraryManager::entryCount(), before + 1);
    EXPECT_EQ(NUVLibraryManager::findLibEntry(one), &factoryB);
    EXPECT_EQ(NUVLibraryManager::findLibEntry(two), nullptr);
    // Removing the last entry also puts the registry back as other tests in the process expect it.
    NUVLibraryManager::removeLibEntries(factoryB);
    EXPECT_EQ(NUVLibraryManager::findLibEntry(one), nullptr);
    EXPECT_EQ(NUVLibraryManager::entryCount(), before);
}

// The count is static and other objects may already be alive, so only the difference is checked:
// two more inside the block, and back to the start once both are destroyed.
TEST(HubGlobalTest, CountsLiveObjects) {
    const int before = NUVHUBGlobal::liveCount();
    {
        NUVHUBGlobal a;
        NUVHUBGlobal b;
        EXPECT_EQ(NUVHUBGlobal::liveCount(), before + 2);
    }
    EXPECT_EQ(NUVHUBGlobal::liveCount(), before);
}

// Lets the tests set a client without any network. It returns 0 and leaves the response buffer
// untouched; the tests here only compare its address.
class NullClient : public NUVHttpClient {
public:
    int sendRequest(const NUVBuffer&, const NUVBuffer&, NUVBuffer&) override { return 0; }
};

// The duplicate has its own lists, but they point to the same stores, and it refers to the same
// HTTP client. The stores and the client are declared before the methods, so they outlive both the
// original and its copy.
TEST(ValMethodTest, DuplicateCopiesKindOptionsAndSourceLists) {
    NUVMemoryDataSource anchors;
    NUVMemoryDataSource certs;
    NUVMemoryDataSource crls;
    NullClient client;
    NUVVALMethod::PKIX method;
    method.trustPointList().push_back(&anchors);
    method.certDSList().push_back(&certs);
    method.crlDSList().push_back(&crls);
    // The certificate store is listed here too, so the CRL list has two entries whose order the
    // copy must keep.
    method.crlDSList().push_back(&certs);
    method.requireCABasicConstraints = 1;
    method.ocspResponderURL = NUVBuffer(std::string("http://ocsp.example/"));
    method.ocspHttpClient = &client;
    method.lastOcspResult = 575065;
    method.allowNonCriticalBasicConstraints = 1;

    std::unique_ptr<NUVVALMethod::OBJECT> copy(method.duplicate());
    // The copy is held through the base type, yet it must still report the class it was copied
    // from.
    EXPECT_EQ(copy->getRuntimeClassName(), NUVVALMethod::PKIX::getClassName());
    EXPECT_EQ(copy->getTrustPointList(), method.getTrustPointList());
    EXPECT_EQ(copy->getCertDSList(), method.getCertDSList());
    EXPECT_EQ(copy->getCrlDSList(), method.getCrlDSList());
    EXPECT_EQ(copy->requireCABasicConstraints, 1);
    EXPECT_EQ(copy->ocspResponderURL.toString(), "http://ocsp.example/");
    EXPECT_EQ(&copy->getOcspHttpClient(), &client);
    EXPECT_EQ(copy->lastOcspResult, 575065);
    EXPECT_EQ(copy->allowNonCriticalBasicConstraints, 1);
    // The lists are the copy's own.
    static_cast<NUVVALMethod::X509&>(*copy).certDSList().clear();
    // Only the copy's list was cleared just above, so the original still has its one entry.
    EXPECT_EQ(method.getCertDSList().size(), 1u);

    // The base class is duplicated as itself too; its certificate and CRL lists are empty although
    // a trust point is set.
    NUVVALMethod::OBJECT bare;
    bare.trustPointList().push_back(&anchors);
    std::unique_ptr<NUVVALMethod::OBJECT> bareCopy(bare.duplicate());
    EXPECT_EQ(bareCopy->getRuntimeClassName(), NUVVALMethod::OBJECT::getClassName());
    EXPECT_EQ(bareCopy->getTrustPointList().size(), 1u);
    EXPECT_TRUE(bareCopy->getCertDSList().empty());
    EXPECT_TRUE(bareCopy->getCrlDSList().empty());
}

TEST(ValMethodTest, HttpClientAccessorsThrowWhenNoneIsSet) {
    NUVVALMethod::X509 method;
    NullClient client;
    // Pointers to members run the same check on both accessors. Reaching ADD_FAILURE means that
    // the call returned instead of throwing.
    for (auto accessor : {&NUVVALMethod::OBJECT::getOcspHttpClient, &NUVVALMethod::OBJECT::getCrlHttpClient}) {
        try {
            (method.*accessor)();
            ADD_FAILURE() << "no exception";
        } catch (const NUVVALException& e) {
            EXPECT_EQ(e.getError(), NUVVAL_ERR_NO_HTTP_CLIENT);
            // The error code alone carries the reason; the message stays empty.
            EXPECT_TRUE(e.getMessage().empty());
        }
    }
    method.crlHttpClient = &client;
    EXPECT_EQ(&method.getCrlHttpClient(), &client);
    // The two clients are independent: setting the CRL client does not supply one for OCSP, so
    // this accessor still throws.
    EXPECT_THROW(method.getOcspHttpClient(), NUVVALException);
}

}  // namespace
