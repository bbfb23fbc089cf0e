// Writes the seed corpora of the fuzz targets: a few PKITS certificates,
// CRLs and the names and extension values found in them, chosen for their
// variety, and fixture-built inputs for what PKITS does not hold.
//
//   nuvfuzzseeds CORPUS_DIR PKITS_DIR
//
// CORPUS_DIR gets one directory per target (certificate, crl, ...). The
// chain seeds are signed by the fixed keys of the chain they go into.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzzchain.h"
#include "fuzzextensionkinds.h"
#include "fuzzocsp.h"
#include "nuvasnutility.h"
#include "support/certbuilder.h"
#include "support/crlbuilder.h"
#include "support/ocspresponsebuilder.h"
#include "x509/nuvasncertificatelist.h"
#include "x509/nuvasnx509certificate.h"

namespace fs = std::filesystem;
using Bytes = TestDer::Bytes;
using D = TestDer;

namespace {

// The policies the fixtures share. PolicyMappings maps the first to the second and the second to
// the third, so the target of one pair is the source of the next; the "policy-mapping"
// intermediate asserts the first two, the sources of both pairs.
const char* const kPolicy1 = "2.16.840.1.101.3.2.1.48.1";
const char* const kPolicy2 = "2.16.840.1.101.3.2.1.48.2";
const char* const kPolicy3 = "2.16.840.1.101.3.2.1.48.3";
const char* const kAnyPolicy = "2.5.29.32.0";
// The start of 2000 in UTC as Unix time: 10957 days of 86400 seconds.
constexpr time_t kYear2000 = 946684800;

// File names without their suffix. main pairs this list with the certs folder and ".crt" through
// copyPkits, and a name with no file there makes readFile throw, which ends the run.
const std::vector<std::string> kCertificates = {"TrustAnchorRootCertificate",
                                                "GoodCACert",
                                                "ValidCertificatePathTest1EE",
                                                "DSACACert",
                                                "DSAParametersInheritedCACert",
                                                "nameConstraintsDN1CACert",
                                                "P1anyPolicyMapping1to2CACert",
                                                "UserNoticeQualifierTest19EE",
                                                "UIDCACert",
                                                "LongSerialNumberCACert",
                                                "NegativeSerialNumberCACert"};
const std::vector<std::string> kCrls = {"GoodCACRL",
                                        "indirectCRLCA5CRL",
                                        "deltaCRLCA1deltaCRL",
                                        "distributionPoint1CACRL",
                                        "onlySomeReasonsCA1compromiseCRL",
                                        "UIDCACRL",
                                        "DSACACRL",
                                        "GeneralizedTimeCRLnextUpdateCACRL",
                                        "LongSerialNumberCACRL",
                                        "UnknownCRLEntryExtensionCACRL"};
// Subjects with many attribute types, string types and spacings.
const std::vector<std::string> kNameSources = {"ValidRFC3280MandatoryAttributeTypesTest7EE",
                                               "ValidRFC3280OptionalAttributeTypesTest8EE",
                                               "ValidUTF8StringEncodedNamesTest9EE",
                                               "ValidNameChainingWhitespaceTest3EE",
                                               "ValidNameUIDsTest6EE",
                                               "NameOrderingCACert"};
// Issued by "Good CA" and by "Trust Anchor": they chain by name.
const std::vector<std::string> kLeaves = {"ValidCertificatePathTest1EE",
                                          "UserNoticeQualifierTest16EE",
                                          "CPSPointerQualifierTest20EE",
                                          "ValidGeneralizedTimenotAfterDateTest8EE",
                                          "Invalidpre2000UTCEEnotAfterDateTest7EE",
                                          "GoodsubCAPanyPolicyMapping1to2CACert"};
const std::vector<std::string> kIntermediates = {"GoodCACert",
                                                 "nameConstraintsDN1CACert",
                                                 "nameConstraintsRFC822CA1Cert",
                                                 "nameConstraintsURI1CACert",
                                                 "P1Mapping1to234CACert",
                                                 "inhibitAnyPolicy1CACert",
                                                 "requireExplicitPolicy2CACert",
                                                 "pathLenConstraint0CACert"};

// A file that cannot be opened throws, with its path in the message, while an empty file gives an
// empty vector. Binary mode keeps DER bytes from being altered on platforms that translate line
// ends.
Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Missing parent directories are created too. A later seed of the same name replaces an earlier
// one, so labels must be unique within a directory; the prefixes "pkits-" and "fixture-" keep the
// two sources apart.
void writeSeed(const fs::path& directory, const std::string& name, const Bytes& bytes) {
    fs::create_directories(directory);
    std::ofstream(directory / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Copies the bytes, so the result no longer depends on what the view points into: subjectOf
// returns it after its certificate is destroyed.
Bytes bytesOf(const NUVASNCBuffer& view) { return Bytes(view.data, view.data + view.length); }

// The element with its identifier octet replaced: an IMPLICIT tag on a
// value whose identifier is one octet.
Bytes retag(Bytes element, unsigned char tag) {
    // The whole octet is replaced, so the caller must choose the constructed bit to suit the
    // element: true for a sequence or set, false for an integer. INTEGER 0, 02 01 00, becomes 80
    // 01 00 under context tag 0. An empty element makes at() throw.
    element.at(0) = tag;
    return element;
}

std::string dotted(const std::vector<unsigned long>& arcs) {
    std::string text;
    for (unsigned long arc : arcs) text += (text.empty() ? "" : ".") + std::to_string(arc);
    return text;
}

// The whole certificate is decoded just to lift out its subject, because the name target takes a
// bare name as input. A decode that throws is not caught here and passes to the caller.
Bytes subjectOf(const Bytes& der) {
    NUVASNx509Certificate certificate(0);
    NUVASNUtility::setDEREncoding(NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())), certificate);
    return bytesOf(certificate.subject().get_encoding());
}

// A name of every form, the forms no fixture method makes built by hand.
Bytes allGeneralNames() {
    // The nine choices stand in tag order, 0 to 8. The value inside the first name is wrapped in
    // an explicit tag around its UTF8String, whereas the last, a registered identifier, is
    // implicitly tagged and so goes through retag.
    return D::sequence({
        D::tlv(D::context(0, true), D::cat({
                                        D::oid("1.3.6.1.5.5.7.8.9"),
                                        D::tlv(D::context(0, true), D::text(0x0C, "othername")),
                                    })),
        TestGeneralName::email("someone@example.test").der(),
        TestGeneralName::dns("*.example.test").der(),
        D::tlv(D::context(3, true), D::sequence({})),
        TestGeneralName::dirName({{"C", "US"}, {"CN", "Directory"}}).der(),
        D::tlv(D::context(5, true), D::tlv(D::context(1, true), D::text(0x0C, "party"))),
        TestGeneralName::uri("ldap://ldap.example.test/cn=CA?cACertificate").der(),
        TestGeneralName::ip({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}).der(),
        retag(D::oid("1.2.3.4.5"), D::context(8, false)),
    });
}

// A policy with a CPS pointer and a user notice (a notice reference and
// explicit text).
Bytes qualifiedPolicy() {
    // The three texts of this policy use three string types: IA5String (0x16) for the pointer,
    // UTF8String (0x0C) for the organization and VisibleString (0x1A) for the explicit text.
    const Bytes cps = D::sequence({D::oid("1.3.6.1.5.5.7.2.1"), D::text(0x16, "http://cps.example.test/")});
    const Bytes reference = D::sequence({D::text(0x0C, "Org"), D::sequence({D::integer(1), D::integer(2)})});
    const Bytes notice =
        D::sequence({D::oid("1.3.6.1.5.5.7.2.2"), D::sequence({reference, D::text(0x1A, "Notice text")})});
    return D::sequence({D::oid(kPolicy1), D::sequence({cps, notice})});
}

// 0x60 is 0110 0000; with 5 unused bits three remain, 0 1 1, which sets reasons 1 and 2, key
// compromise and CA compromise. The tag is a parameter because the field is context tag 1 in a
// distribution point and 3 in an issuing distribution point.
Bytes reasonFlags(unsigned char tag) { return D::bitString({0x60}, 5, tag); }

// One value of each extension class, in the order of FuzzExtensionKinds.
std::map<std::string, Bytes> fixtureExtensionValues() {
    const Bytes uri = TestGeneralName::uri("http://crl.example.test/ca.crl").der();
    // The outer tag 0 is the distribution point field, explicit because its type is a CHOICE; the
    // inner tag 0 picks the full name and stands in place of the GeneralNames sequence tag. Both
    // distribution point extensions below use it.
    const Bytes fullName = D::tlv(D::context(0, true), D::tlv(D::context(0, true), uri));
    // A relative name is a single SET (0x31) of attributes, not a whole name. It is retagged to
    // context tag 1 where it is used, the other choice beside the full name.
    const Bytes rdn = D::tlv(0x31, D::sequence({D::oid("CN"), D::text(0x13, "CRL1")}));
    const Bytes crlIssuer = TestGeneralName::names({TestGeneralName::dirName({{"CN", "CRL Issuer"}})});
    // The keys must equal the kinds' names. writeCertificateSeeds looks every kind up with at(),
    // which throws if one is absent, so a new kind needs a value here; writeExtensionSeeds merely
    // skips it. The map sorts by key, so the order written here does not reach the callers.
    // KeyUsage needs two octets: 0x86 0x80 with 7 unused bits sets bits 0, 5, 6 and 8.
    return {
        {"AuthorityKeyID", D::sequence({D::tlv(D::context(0, false), Bytes(20, 0xA5)),
                                        retag(TestGeneralName::names({TestGeneralName::dirName({{"CN", "Issuer"}})}),
                                              D::context(1, true)),
                                        retag(D::integer(4660), D::context(2, false))})},
        {"KeyUsage", D::bitString({0x86, 0x80}, 7)},
        {"BasicConstraints", D::sequence({D::tlv(D::Boolean, {0xFF}), D::integer(0)})},
        {"PrivateKeyUsagePeriod",
         D::sequence(
             {retag(D::time(SignedBuilder<CertBuilder>::kDefaultStart, TimeForm::Generalized), D::context(0, false)),
              retag(D::time(SignedBuilder<CertBuilder>::kDefaultEnd, TimeForm::Generalized), D::context(1, false))})},
        {"GeneralNames", allGeneralNames()},
        {"CRLDistributionPoints",
         D::sequence({D::sequence({D::tlv(D::context(0, true), retag(rdn, D::context(1, true))),
                                   reasonFlags(D::context(1, false)), retag(crlIssuer, D::context(2, true))}),
                      D::sequence({fullName})})},
        {"ExtendedKeyUsage",
         D::sequence({D::oid("serverAuth"), D::oid("clientAuth"), D::oid("OCSPSigning"), D::oid("2.5.29.37.0")})},
        {"IssuingDistributionPoint",
         D::sequence({fullName, D::tlv(D::context(1, false), {0xFF}), reasonFlags(D::context(3, false)),
                      D::tlv(D::context(4, false), {0xFF})})},
        {"CertificatePolicies", D::sequence({qualifiedPolicy(), D::sequence({D::oid(kAnyPolicy)})})},
        {"PolicyMappings", D::sequence({D::sequence({D::oid(kPolicy1), D::oid(kPolicy2)}),
                                        D::sequence({D::oid(kPolicy2), D::oid(kPolicy3)})})},
        {"NameConstraints",
         D::sequence({D::tlv(D::context(0, true),
                             D::cat({D::sequence({TestGeneralName::dns("example.test").der()}),
                                     D::sequence({TestGeneralName::email(".example.test").der()}),
                                     D::sequence({TestGeneralName::ip({192, 0, 2, 0, 255, 255, 255, 0}).der()}),
                                     D::sequence({TestGeneralName::dirName({{"O", "Test Certificates 2011"}}).der(),
                                                  retag(D::integer(0), D::context(0, false)),
                                                  retag(D::integer(5), D::context(1, false))})})),
                      D::tlv(D::context(1, true), D::sequence({TestGeneralName::uri(".bad.example.test").der()}))})},
        {"PolicyConstraints",
         D::sequence({retag(D::integer(0), D::context(0, false)), retag(D::integer(2), D::context(1, false))})},
        // Larger than any skip count a validation can hold.
        {"InhibitAnyPolicy", D::tlv(D::Integer, {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"AuthorityInfoAccess",
         D::sequence({D::sequence({D::oid("OCSP"), TestGeneralName::uri("http://ocsp.example.test/").der()}),
                      D::sequence({D::oid("caIssuers"), TestGeneralName::uri("http://ca.example.test/ca.p7c").der()}),
                      D::sequence({D::oid("caIssuers"), TestGeneralName::dirName({{"CN", "CA"}}).der()})})},
    };
}

// The first value of each class in the PKITS certificates and CRLs, in
// file name order.
std::map<std::string, Bytes> pkitsExtensionValues(const fs::path& pkits) {
    std::vector<fs::path> files;
    for (const char* folder : {"certs", "crls"})
        for (const auto& entry : fs::directory_iterator(pkits / folder)) files.push_back(entry.path());
    // Directory iteration has no specified order, and emplace below keeps the first value it sees
    // for a kind. Sorting makes that choice the same on each run and puts "certs" before "crls",
    // so a certificate's value wins over a CRL's.
    std::sort(files.begin(), files.end());
    std::map<std::string, Bytes> found;
    for (const fs::path& file : files) {
        // Declared before the objects decoded from it, so it is destroyed after them. The values
        // themselves are copied into the map before the iteration ends.
        Bytes der = readFile(file);
        NUVASNCBuffer bytes(der.data(), static_cast<uint32_t>(der.size()));
        NUVASNx509Certificate certificate(0);
        NUVASNCertificateList crl(0);
        const NUVASNx509Extensions* extensions = nullptr;
        try {
            // Whatever does not end in ".crt" is tried as a CRL.
            if (file.extension() == ".crt") {
                NUVASNUtility::setDEREncoding(bytes, certificate);
                extensions = certificate.extensions();
            } else {
                NUVASNUtility::setDEREncoding(bytes, crl);
                extensions = crl.extensions();
            }
        } catch (NUVException&) {
            // A file the decoder refuses adds nothing and the scan goes on. readFile stands
            // outside the try block, so a file that cannot be read still ends the run.
            continue;
        }
        // The null test is part of the loop condition, so a file whose extensions() is null simply
        // has no iterations.
        for (unsigned int i = 0; extensions != nullptr && i < extensions->size(); ++i) {
            const FuzzExtensionKinds::Kind* kind = FuzzExtensionKinds::find(extensions->at(i)->extnID);
            const unsigned char* value = nullptr;
            unsigned int length = 0;
            // Zero from get_value means that value and length were set. Extensions of no known
            // kind are passed over.
            if (kind != nullptr && extensions->at(i)->extnValue.get_value(value, length) == 0)
                found.emplace(kind->name, Bytes(value, value + length));
        }
    }
    return found;
}

void writeExtensionSeeds(const fs::path& out, const fs::path& pkits) {
    // A kind gets up to two seeds, one from each source. PKITS need not contain every class, so a
    // missing value is skipped and not treated as an error.
    const auto& kinds = FuzzExtensionKinds::all();
    const std::pair<const char*, std::map<std::string, Bytes>> sources[] = {{"pkits", pkitsExtensionValues(pkits)},
                                                                            {"fixture", fixtureExtensionValues()}};
    for (size_t index = 0; index < kinds.size(); ++index) {
        for (const auto& [origin, values] : sources) {
            auto value = values.find(kinds[index].name);
            if (value == values.end()) continue;
            // The target reads the first byte as an index into all(), so the value of kind 2 is
            // written as 02 followed by its DER. Moving a kind in that list changes what seeds
            // already written decode as, and an index above 255 would not fit.
            Bytes seed{static_cast<unsigned char>(index)};
            seed.insert(seed.end(), value->second.begin(), value->second.end());
            writeSeed(out / "extension", std::string(origin) + "-" + kinds[index].name, seed);
        }
    }
}

void writeCertificateSeeds(const fs::path& out) {
    const TestKey ec = TestKey::ecP256();
    const TestName name{{"CN", "Seed"}};
    CertBuilder everything;
    everything.subject(name).publicKey(ec).subjectKeyId().authorityKeyId();
    // These values are added under the first identifier of each kind, so every kind must list at
    // least one. They are marked non-critical, and one certificate thus takes the decoder through
    // all the extension classes.
    const auto values = fixtureExtensionValues();
    for (const auto& kind : FuzzExtensionKinds::all())
        everything.rawExtension(dotted(kind.oids.front()), false, values.at(kind.name));
    const fs::path dir = out / "certificate";
    writeSeed(dir, "fixture-every-extension", everything.sign(ec));
    writeSeed(dir, "fixture-ed25519", CertBuilder().subject(name).basicConstraints(true).sign(TestKey::ed25519()));
    writeSeed(dir, "fixture-v1", CertBuilder().version(1).subject(name).sign(ec));
    // As the content of an INTEGER, FF 00 01 has its top bit set and is negative: -65535. The
    // issuer's unique identifier has 4 unused bits, which leaves 1010 of 0xA0, while the subject's
    // fills both its octets.
    writeSeed(dir, "fixture-v2-unique-ids-p384",
              CertBuilder()
                  .version(2)
                  .subject(name)
                  .serial(Bytes{0xFF, 0x00, 0x01})
                  .issuerUniqueId({0xA0}, 4)
                  .subjectUniqueId({0x01, 0x02})
                  .sign(TestKey::ecP384(), "SHA384"));
    // The usual profile writes dates through 2049 as UTCTime, so GeneralizedTime for the start of
    // 2000 is the unusual form. The end is 36525 days later, in 2100, which UTCTime cannot
    // express.
    writeSeed(dir, "fixture-generalized-times",
              CertBuilder().subject(name).validity(kYear2000, 4102444800, TimeForm::Generalized).sign(ec));
    writeSeed(dir, "fixture-rsa-sha1", CertBuilder().subject(name).sign(TestKey::rsa(1024), "SHA1"));
}

void writeCrlSeeds(const fs::path& out) {
    const TestKey ec = TestKey::ecP256();
    const fs::path dir = out / "crl";
    writeSeed(dir, "fixture-entries",
              CrlBuilder()
                  .issuer({{"CN", "Seed CA"}})
                  .revoke(1, kYear2000, 1)
                  .revoke(Bytes{0x00, 0x80}, kYear2000)
                  .revoke(Bytes(20, 0x7E), kYear2000, 6)
                  .entryExtension("2.5.29.29", true, TestGeneralName::names({TestGeneralName::dns("a.test")}))
                  .crlNumber(7)
                  .authorityKeyId()
                  .rawExtension("2.5.29.28", true, fixtureExtensionValues().at("IssuingDistributionPoint"))
                  .sign(ec));
    // Version 1 has no entry extensions, so the entry is given no reason code, which would need
    // one.
    writeSeed(dir, "fixture-v1-no-next-update",
              CrlBuilder().version(1).issuer({{"CN", "Seed CA"}}).nextUpdate({}).revoke(3, kYear2000).sign(ec));
}

// Every PKITS CRL, and CRLs of the fixed intermediate signed by its key,
// each with what the revocation step turns on: the end entity listed, an
// issuing distribution point, a delta CRL, an expired CRL, an entry
// extension it does not know.
void writeRevocationSeeds(const fs::path& out, const fs::path& pkits) {
    const fs::path dir = out / "crlrevocation";
    for (const auto& entry : fs::directory_iterator(pkits / "crls"))
        writeSeed(dir, "pkits-" + entry.path().stem().string(), readFile(entry.path()));
    using C = FuzzChain;
    const auto crl = [] {
        CrlBuilder builder;
        builder.issuer(C::name(C::Intermediate)).authorityKeyId().crlNumber(1);
        return builder;
    };
    const TestGeneralName point = TestGeneralName::dirName(C::name(C::Intermediate));
    const std::vector<std::pair<std::string, CrlBuilder>> crls = {
        {"lists-leaf", crl().revoke(C::Leaf, kYear2000, CrlBuilder::KeyCompromise)},
        {"point-some-reasons", crl().issuingDistributionPoint(
                                   {.fullName = {point}, .onlyUsers = true, .onlySomeReasons = 0x06})},
        {"delta-lifts-hold", crl().deltaCrlIndicator(1).revoke(C::Leaf, kYear2000, CrlBuilder::RemoveFromCRL)},
        {"expired-lists-leaf",
         crl().thisUpdate(kYear2000).nextUpdate(kYear2000 + 86400).revoke(C::Leaf, kYear2000)},
        {"critical-entry-extension",
         crl().revoke(C::Leaf, kYear2000).entryExtension("1.2.3.4", true, D::tlv(0x05, {}))},
    };
    for (const auto& [label, builder] : crls)
        writeSeed(dir, "fixture-" + label, builder.sign(C::key(C::Intermediate), "SHA256"));
}

void writeNameSeeds(const fs::path& out, const fs::path& pkits) {
    const fs::path dir = out / "name";
    for (const std::string& source : kNameSources)
        writeSeed(dir, "pkits-" + source, subjectOf(readFile(pkits / "certs" / (source + ".crt"))));
    // The explicit length is needed because the text starts with a zero octet, where a plain C
    // string would end. The six octets are three two-octet characters: A, b and U+2613.
    const std::string bmp("\0A\0b\x26\x13", 6);
    // UniversalString takes four octets a character, so these eight are Z and U+1F600, a character
    // outside the range that BMPString can hold.
    const std::string universal("\0\0\0Z\0\x01\xF6\x00", 8);
    // The "escapes" name begins and ends with a space and holds the separators and quotes that RFC
    // 2253 text must escape, and also has an attribute type given only by number with control
    // characters as its value. The "utf8" name mixes characters of one, two and three octets.
    const std::vector<std::pair<std::string, TestName>> names = {
        {"multi-valued",
         TestName{{"O", "Org"}, {"OU", "Unit", MBSTRING_UTF8, true}, {"CN", "Name", MBSTRING_UTF8, true}}},
        {"wide-strings", TestName{{"CN", bmp, V_ASN1_BMPSTRING},
                                  {"O", universal, V_ASN1_UNIVERSALSTRING},
                                  {"L", "Z\xFCrich", V_ASN1_T61STRING}}},
        {"escapes", TestName{{"CN", " #lead,+\"\\<>;=trail "},
                             {"emailAddress", "a@example.test", V_ASN1_IA5STRING},
                             {"DC", "example"},
                             {"1.2.3.4", "\x01\x7F"}}},
        {"utf8", TestName{{"CN", "Z\xC3\xBCrich \xE2\x9C\x93"}, {"serialNumber", "0042", V_ASN1_PRINTABLESTRING}}},
    };
    for (const auto& [label, name] : names) writeSeed(dir, "fixture-" + label, name.der());
    // A name with no attributes at all is still a valid encoding: 30 00.
    writeSeed(dir, "fixture-empty", D::sequence({}));
}

// Leaves under the fixed intermediate, and intermediates with its key
// under the fixed anchor, each with what the checks of that position read.
void writeChainSeeds(const fs::path& out) {
    using C = FuzzChain;
    // The issuer is the position just before, so the order of the Position values must follow the
    // chain, and the first position cannot be passed here. Basic constraints and key usage are
    // left out for the variants to add or to omit.
    auto base = [](C::Position position) {
        CertBuilder builder;
        builder.subject(C::name(position))
            .issuer(C::name(static_cast<C::Position>(position - 1)))
            .publicKey(C::key(position))
            .serial(static_cast<long>(position))
            .authorityKeyId();
        return builder;
    };
    const auto values = fixtureExtensionValues();
    // Apart from the default, each leaf starts from the same base and adds what its label names.
    // The expired one is valid for a single day, 86400 seconds from the start of 2000.
    const std::vector<std::pair<std::string, CertBuilder>> leaves = {
        {"default", C::builder(C::Leaf)},
        {"ca", base(C::Leaf).basicConstraints(true, 0).keyUsage(CertBuilder::KeyCertSign)},
        {"unknown-critical", base(C::Leaf).rawExtension("1.2.3.4", true, D::tlv(0x05, {}))},
        {"odd-names", base(C::Leaf).rawExtension("2.5.29.17", false, values.at("GeneralNames"))},
        {"policies", base(C::Leaf)
                         .rawExtension("2.5.29.32", false, values.at("CertificatePolicies"))
                         .extendedKeyUsage({"2.5.29.37.0"})},
        {"expired", base(C::Leaf).validity(kYear2000, kYear2000 + 86400)},
    };
    for (const auto& [label, builder] : leaves)
        writeSeed(out / "chainleaf", "fixture-" + label, C::sign(builder, C::Leaf));
    // For the variants that differ only in their name constraints; the others spell out their own
    // basic constraints and key usage.
    auto ca = [&](C::Position position) {
        return base(position).basicConstraints(true).keyUsage(CertBuilder::KeyCertSign | CertBuilder::CrlSign);
    };
    // The two name constraint variants fill one list each, permitted or excluded. An address
    // constraint has eight octets, four of address and four of mask. The mapping variant sets
    // inhibitAnyPolicy to 0 itself, not to the fixture's ten-octet number, so the skip count is
    // one a validation can hold.
    const std::vector<std::pair<std::string, CertBuilder>> intermediates = {
        {"default", C::builder(C::Intermediate)},
        {"permits-leaf",
         ca(C::Intermediate)
             .nameConstraints(
                 {TestGeneralName::dns("example.test"), TestGeneralName::email("example.test"),
                  TestGeneralName::uri(".example.test"), TestGeneralName::ip({192, 0, 2, 0, 255, 255, 255, 0}),
                  TestGeneralName::dirName({{"C", "US"}, {"O", "Test Certificates 2011"}})},
                 {})},
        {"excludes-leaf",
         ca(C::Intermediate)
             .nameConstraints({}, {TestGeneralName::dns("ee.example.test"), TestGeneralName::email("ee@example.test"),
                                   TestGeneralName::dirName({{"C", "US"}})})},
        {"policy-mapping", base(C::Intermediate)
                               .basicConstraints(true, 0)
                               .keyUsage(CertBuilder::KeyCertSign)
                               .certificatePolicies({kPolicy1, kPolicy2})
                               .rawExtension("2.5.29.33", false, values.at("PolicyMappings"))
                               .rawExtension("2.5.29.36", true, values.at("PolicyConstraints"))
                               .rawExtension("2.5.29.54", true, D::integer(0))},
        {"no-cert-sign", base(C::Intermediate).basicConstraints(true).keyUsage(CertBuilder::DigitalSignature)},
        {"no-basic-constraints", base(C::Intermediate).certificatePolicies({kPolicy1})},
    };
    for (const auto& [label, builder] : intermediates)
        writeSeed(out / "chainintermediate", "fixture-" + label, C::sign(builder, C::Intermediate));
}

// Each PKITS name constraint value, followed by every name the end
// entities of the PKITS name constraint tests carry (alternative names, and
// subjects as directory names); and the fixture's constraints over the
// fixture's names.
void writeNameConstraintSeeds(const fs::path& out, const fs::path& pkits) {
    std::vector<fs::path> files;
    // Without its first letter the pattern matches either case, as in "nameConstraintsDN1CACert".
    for (const auto& entry : fs::directory_iterator(pkits / "certs"))
        if (entry.path().filename().string().find("ameConstraints") != std::string::npos) files.push_back(entry.path());
    // Sorted so that the numbers in the seed names, and which values fall under the limit below,
    // do not depend on directory order.
    std::sort(files.begin(), files.end());
    std::vector<Bytes> constraints;
    Bytes names;
    for (const fs::path& file : files) {
        NUVASNx509Certificate certificate(0);
        const Bytes der = readFile(file);
        NUVASNUtility::setDEREncoding(NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())), certificate);
        // Names from the end entities, constraints from the CAs.
        const bool endEntity = file.filename().string().find("Test") != std::string::npos;
        if (endEntity) {
            // A directory name is a CHOICE inside a CHOICE, so its tag is explicit: context tag 4
            // goes around the complete Name and does not replace its sequence tag.
            const Bytes directoryName = D::tlv(D::context(4, true), bytesOf(certificate.subject().get_encoding()));
            names.insert(names.end(), directoryName.begin(), directoryName.end());
        }
        const NUVASNx509Extensions* extensions = certificate.extensions();
        for (unsigned int i = 0; extensions != nullptr && i < extensions->size(); ++i) {
            const NUVASNx509Extension& extension = *extensions->at(i);
            const FuzzExtensionKinds::Kind* kind = FuzzExtensionKinds::find(extension.extnID);
            if (kind == nullptr) continue;
            const unsigned char* value = nullptr;
            unsigned int length = 0;
            extension.extnValue.get_value(value, length);
            const Bytes bytes(value, value + length);
            // Several certificates may carry the same constraints; a repeated value would only
            // give a second identical seed.
            if (std::string(kind->name) == "NameConstraints" &&
                std::find(constraints.begin(), constraints.end(), bytes) == constraints.end())
                constraints.push_back(bytes);
            if (endEntity && std::string(kind->name) == "GeneralNames") {
                // The contents of the GeneralNames sequence: its names.
                NUVASNHeader header;
                // Dropping the header lets the names of many certificates run on in one list; with
                // it, whole sequences would be nested among the names. For a value starting 30 09
                // the header is 2 octets, and the 9 after it are appended.
                NUVASNHeader::parse(NUVASNCBuffer(value, length), header);
                names.insert(names.end(), bytes.begin() + header.headerLength, bytes.end());
            }
        }
    }
    // The sequence header is added only now, since its length must cover the names of all the
    // files.
    const Bytes allNames = D::tlv(D::Sequence, names);
    // Each seed repeats the complete name list, so this limit also bounds the size of the corpus.
    const size_t kMost = 8;
    // No separator is needed between the two values: the target finds the split from the first
    // header. A constraint of 30 0A and ten octets ends at 12, where the names begin.
    for (size_t i = 0; i < constraints.size() && i < kMost; ++i)
        writeSeed(out / "nameconstraints", "pkits-" + std::to_string(i + 1), D::cat({constraints[i], allNames}));
    const auto values = fixtureExtensionValues();
    writeSeed(out / "nameconstraints", "fixture", D::cat({values.at("NameConstraints"), values.at("GeneralNames")}));
}

// Responses of every status and responder form, with the members a
// responder may leave out or add, signed by a fixture CA or its delegated
// responder; and the unsuccessful statuses.
void writeOcspResponseSeeds(const fs::path& out) {
    using R = OcspResponseBuilder;
    const fs::path dir = out / "ocspresponse";
    const TestKey caKey = TestKey::ecP256();
    const TestKey responderKey = TestKey::ecP256();
    const TestName caName{{"CN", "Seed CA"}};
    const TestName responderName{{"O", "Seed"}, {"CN", "Seed Responder"}};
    const Bytes ca = CertBuilder().subject(caName).basicConstraints(true).sign(caKey);
    const Bytes responder = CertBuilder()
                                .subject(responderName)
                                .issuer(caName)
                                .publicKey(responderKey)
                                .extendedKeyUsage({"OCSPSigning"})
                                .rawExtension("1.3.6.1.5.5.7.48.1.5", false, D::tlv(0x05, {}))
                                .sign(caKey);
    auto certId = [&](long serial) {
        return R::certId(CertBuilder().issuer(caName).serial(serial).publicKey(responderKey).sign(caKey), ca);
    };
    const Bytes nonce = R::nonceExtensions({1, 2, 3, 4, 5, 6, 7, 8});
    const Bytes unknownExtension = D::sequence({D::sequence({D::oid("1.2.3.4"), D::tlv(D::OctetString, {5, 0})})});
    const time_t week = 7 * 86400;
    writeSeed(dir, "fixture-good-by-name-nonce",
              R().byName(caName).add({certId(1)}).extensions(nonce).certificate(ca).sign(caKey));
    writeSeed(dir, "fixture-revoked-by-key-next-update",
              R().byKey(caKey.keyIdentifier())
                  .add({.certId = certId(2),
                        .status = R::Status::Revoked,
                        .reason = 1,
                        .nextUpdate = SignedBuilder<CertBuilder>::kDefaultStart + week})
                  .sign(caKey));
    writeSeed(dir, "fixture-delegated-no-check",
              R().byKey(responderKey.keyIdentifier())
                  .add({.certId = certId(3), .status = R::Status::Revoked})
                  .add({.certId = R::certId(ca, ca, "MD5"), .status = R::Status::Unknown})
                  .add({.certId = certId(4), .extensions = unknownExtension})
                  .extensions(nonce)
                  .certificate(responder)
                  .certificate(ca)
                  .sign(responderKey));
    writeSeed(dir, "fixture-v2-no-responses", R().version(1).byName(responderName).sign(responderKey));
    for (long status : {1, 2, 3, 5, 6})
        writeSeed(dir, "fixture-status-" + std::to_string(status), R::unsuccessful(status));
}

// Responses to the fixed request of the response check target: each
// signer the search accepts, current and stale answers, the nonce echoed
// or not.
void writeOcspCheckSeeds(const fs::path& out) {
    using R = OcspResponseBuilder;
    using C = FuzzChain;
    const fs::path dir = out / "ocspcheck";
    const Bytes certId = FuzzOcsp::leafCertId();
    const Bytes nonce = R::nonceExtensions(FuzzOcsp::nonce());
    const time_t day = 86400;
    const TestKey& intermediate = C::key(C::Intermediate);
    writeSeed(dir, "fixture-good-by-intermediate",
              R().byName(C::name(C::Intermediate)).add({certId}).extensions(nonce).sign(intermediate));
    writeSeed(dir, "fixture-stale-revoked-then-current-good",
              R().byKey(intermediate.keyIdentifier())
                  .add({.certId = certId,
                        .status = R::Status::Revoked,
                        .reason = 1,
                        .nextUpdate = SignedBuilder<CertBuilder>::kDefaultStart + day})
                  .add({.certId = certId, .nextUpdate = C::kValidationTime + day})
                  .sign(intermediate));
    writeSeed(dir, "fixture-unknown-no-nonce",
              R().byName(C::name(C::Intermediate)).add({.certId = certId, .status = R::Status::Unknown}).sign(intermediate));
    writeSeed(dir, "fixture-delegate-in-response",
              R().byName(FuzzOcsp::responderName())
                  .add({.certId = certId, .status = R::Status::Revoked})
                  .extensions(nonce)
                  .certificate(FuzzOcsp::responder())
                  .sign(FuzzOcsp::responderKey()));
    writeSeed(dir, "fixture-stored-delegate-by-key",
              R().byKey(FuzzOcsp::responderKey().keyIdentifier()).add({certId}).extensions(nonce).sign(FuzzOcsp::responderKey()));
    writeSeed(dir, "fixture-status-3", R::unsuccessful(3));
}

// The files are copied byte for byte without being decoded, so a seed holds exactly what PKITS
// has.
void copyPkits(const fs::path& out, const std::string& target, const fs::path& folder,
               const std::vector<std::string>& names, const char* suffix) {
    for (const std::string& name : names) writeSeed(out / target, "pkits-" + name, readFile(folder / (name + suffix)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR PKITS_DIR\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path pkits = argv[2];
    try {
        copyPkits(out, "certificate", pkits / "certs", kCertificates, ".crt");
        copyPkits(out, "crl", pkits / "crls", kCrls, ".crl");
        copyPkits(out, "chainleaf", pkits / "certs", kLeaves, ".crt");
        copyPkits(out, "chainintermediate", pkits / "certs", kIntermediates, ".crt");
        writeCertificateSeeds(out);
        writeCrlSeeds(out);
        writeRevocationSeeds(out, pkits);
        writeNameSeeds(out, pkits);
        writeExtensionSeeds(out, pkits);
        writeChainSeeds(out);
        writeNameConstraintSeeds(out, pkits);
        writeOcspResponseSeeds(out);
        writeOcspCheckSeeds(out);
        // Path building takes the seeds of chain validation.
        for (const char* position : {"leaf", "intermediate"})
            fs::create_directory_symlink(std::string("chain") + position, out / (std::string("path") + position));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
