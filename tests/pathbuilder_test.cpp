// Path building: the issuer tests of the path vertices, the order in which
// the search takes candidates, backtracking, trust anchors, exceptions on the
// way, what the two entry points hand back, and the stop rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <openssl/objects.h>

#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvnativevalidator.h"
#include "nuvpkixvalidator.h"
#include "nuvtracescope.h"
#include "nuvvalmethod.h"
#include "nuvvalpath.h"
#include "nuvvalvertex.h"
#include "support/certbuilder.h"
#include "support/recordingtrace.h"
#include "val/nuvmemorydatasource.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasnx509certificate.h"

namespace {

using Bytes = TestDer::Bytes;

enum class Kind { Native, PKIX };

std::string kindName(const testing::TestParamInfo<Kind>& info) {
    return info.param == Kind::PKIX ? "PKIX" : "Native";
}

// Keys are slow to make and any key serves any test, so they are made once.
const TestKey& key(size_t i) {
    static std::vector<TestKey> keys;
    while (keys.size() <= i) keys.push_back(TestKey::ecP256());
    return keys[i];
}

// 2000-01-01 to 2010-01-01: long expired.
constexpr time_t kPastStart = 946684800;
constexpr time_t kPastEnd = 1262304000;

// A CA certificate for `subject` with key `subjectKey`, issued under
// `issuer`; the caller signs it with the issuer's key.
CertBuilder ca(const std::string& subject, size_t subjectKey, const std::string& issuer, long serial) {
    CertBuilder b;
    b.serial(serial).subject({{"CN", subject}}).issuer({{"CN", issuer}}).publicKey(key(subjectKey));
    b.basicConstraints(true).keyUsage(CertBuilder::KeyCertSign | CertBuilder::CrlSign);
    return b;
}

Bytes root(const std::string& name, size_t k, long serial = 1) { return ca(name, k, name, serial).sign(key(k)); }

Bytes endEntity(const std::string& issuer, size_t issuerKey, long serial = 100) {
    return CertBuilder().serial(serial).subject({{"CN", "Target"}}).issuer({{"CN", issuer}}).publicKey(key(90))
        .sign(key(issuerKey));
}

NUVASNx509Certificate* decode(const Bytes& der) {
    auto certificate = std::make_unique<NUVASNx509Certificate>(0);
    NUVASNUtility::setDEREncoding(NUVBuffer(der.data(), der.size()), *certificate);
    return certificate.release();
}

// What the sources of one test saw: their names in the order they were
// asked, and how many certificates they handed out, in all and by source.
struct SourceLog {
    std::vector<std::string> asked;
    size_t handedOut = 0;
    std::map<std::string, size_t> handedOutBy;
};

// A store that records its queries and may fail them.
class LoggingSource : public NUVMemoryDataSource {
public:
    LoggingSource(std::string name, SourceLog& log) : name(std::move(name)), log(&log) {}
    NUVDataSource* duplicate() const override { return new LoggingSource(*this); }
    NUVASNCertificateContainer* getCertificatesBySubject(const NUVASNx500Name& subject) override {
        log->asked.push_back(name);
        if (fail) fail();
        NUVASNCertificateContainer* found = NUVMemoryDataSource::getCertificatesBySubject(subject);
        log->handedOut += found->size();
        log->handedOutBy[name] += found->size();
        return found;
    }
    void add(const std::vector<Bytes>& ders) {
        for (const Bytes& der : ders) addCertificate(NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())));
    }

    std::string name;
    SourceLog* log;
    std::function<void()> fail;
};

// The sources and method objects of one test; validators are made from them
// when the test has filled them.
class Stores {
public:
    LoggingSource& trustPoint(const std::vector<Bytes>& ders) { return add(trust, "T", ders); }
    LoggingSource& certSource(const std::vector<Bytes>& ders) { return add(certs, "C", ders); }

    std::unique_ptr<NUVNativeValidator> validator(Kind kind) {
        NUVVALMethod::X509 x509;
        NUVVALMethod::PKIX pkix;
        NUVVALMethod::X509& method = kind == Kind::PKIX ? pkix : x509;
        for (auto& s : trust) method.trustPointList().push_back(s.get());
        for (auto& s : certs) method.certDSList().push_back(s.get());
        if (kind == Kind::PKIX) return std::make_unique<NUVPKIXValidator>(method);
        return std::make_unique<NUVNativeValidator>(method);
    }

    SourceLog log;

private:
    LoggingSource& add(std::vector<std::unique_ptr<LoggingSource>>& list, const char* prefix,
                       const std::vector<Bytes>& ders) {
        list.push_back(std::make_unique<LoggingSource>(prefix + std::to_string(list.size() + 1), log));
        list.back()->add(ders);
        return *list.back();
    }
    std::vector<std::unique_ptr<LoggingSource>> trust;
    std::vector<std::unique_ptr<LoggingSource>> certs;
};

std::unique_ptr<NUVASNCertificateContainer> container(const std::vector<Bytes>& ders) {
    auto list = std::make_unique<NUVASNCertificateContainer>(NUV_OWNING);
    for (const Bytes& der : ders) list->push_back(decode(der));
    return list;
}

// The outcome of building: the status, and the serial number of each
// certificate of the chain handed back, trust anchor first.
struct Built {
    int status;
    std::vector<long> serials;
    bool chainReturned;
};

long serialOf(const NUVASNx509Certificate& certificate) {
    long value = 0;
    EXPECT_EQ(certificate.serial().get_value(value), 0);
    return value;
}

Built build(NUVNativeValidator& validator, const Bytes& target, const std::vector<Bytes>& extras = {}) {
    std::unique_ptr<NUVASNx509Certificate> certificate(decode(target));
    std::unique_ptr<NUVASNCertificateContainer> extra = extras.empty() ? nullptr : container(extras);
    NUVChainResult result = validator.buildCertificateChain(*certificate, extra.get());
    std::unique_ptr<NUVASNCertificateContainer> chain(result.chain);
    Built built{result.status, {}, chain != nullptr};
    for (unsigned int i = 0; chain && i < chain->size(); ++i) built.serials.push_back(serialOf(*chain->at(i)));
    return built;
}

// Both entry points over the same input: the status of the plain
// validation must be that of the build, which alone hands a chain back.
Built buildAndVerify(Kind kind, Stores& stores, const Bytes& target, const std::vector<Bytes>& extras = {}) {
    Built built = build(*stores.validator(kind), target, extras);
    std::unique_ptr<NUVASNx509Certificate> certificate(decode(target));
    std::unique_ptr<NUVASNCertificateContainer> extra = extras.empty() ? nullptr : container(extras);
    EXPECT_EQ(stores.validator(kind)->validateCertificate(*certificate, extra.get()), built.status);
    EXPECT_EQ(built.chainReturned, built.status == 0);
    return built;
}

// The serial number of the top certificate of every path the search built
// that is `length` certificates long, in the order the paths were built.
std::vector<std::string> tops(const RecordingTrace& trace, size_t length) {
    std::vector<std::string> found;
    const std::string last = " Cert" + std::to_string(length) + "\n";
    const std::string beyond = " Cert" + std::to_string(length + 1) + "\n";
    for (const TraceRecord& r : trace.find(NUV_TRACE_CHAIN, " - Current built chain:\n")) {
        if (r.text.find(last) == std::string::npos || r.text.find(beyond) != std::string::npos) continue;
        const size_t serial = r.text.find("  S#: ");
        found.push_back(r.text.substr(serial + 6, r.text.find('\n', serial) - serial - 6));
    }
    return found;
}

size_t validations(const RecordingTrace& trace) { return trace.find(NUV_TRACE_CHAIN, "Validating chain:").size(); }

// The records, of any level, that contain `text`.
size_t mentions(const RecordingTrace& trace, const std::string& text) {
    size_t n = 0;
    for (const TraceRecord& r : trace.records) n += r.text.find(text) != std::string::npos;
    return n;
}

// ---------------------------------------------------------------------------
// The issuer tests of the two vertex kinds.

enum class AuthorityKeyId { None, KeyId, IssuerAndSerialOnly };

struct IssuerCase {
    const char* what;
    Kind kind;
    AuthorityKeyId akid;
    std::function<CertBuilder()> candidate;
    bool fromTrustPoint;
    bool accepted;
    // Level-1 messages expected, by a fragment of each; none when empty.
    std::vector<std::string> messages;
    bool tracesException;
};

const char* const kKeyIdMessage =
    "Found a matching certificate, but CN=Candidate subjectKeyID, doesn't match CN=Subject AuthorityKeyID.";
const char* const kCaMessage =
    "Found a matching certificate DN: CN=Candidate, but under PKIX rules, CA's without the CA flag turned on in "
    "the BasicConstraints extension can't be used.";

// The subject names key 1 as its issuer's key.
Bytes subjectWith(AuthorityKeyId akid) {
    CertBuilder b;
    b.subject({{"CN", "Subject"}}).issuer({{"CN", "Candidate"}}).publicKey(key(2));
    if (akid == AuthorityKeyId::KeyId) b.authorityKeyId(key(1).keyIdentifier());
    if (akid == AuthorityKeyId::IssuerAndSerialOnly) {
        Bytes issuer = TestDer::tlv(TestDer::context(1, true),
                                    TestDer::tlv(TestDer::context(4, true), TestName{{"CN", "Root"}}.der()));
        b.rawExtension(SN_authority_key_identifier, false,
                       TestDer::sequence({issuer, TestDer::tlv(TestDer::context(2, false), {0x07})}));
    }
    return b.sign(key(1));
}

CertBuilder candidate() {
    CertBuilder b;
    b.subject({{"CN", "Candidate"}}).publicKey(key(1));
    return b;
}
CertBuilder caCandidate() {
    CertBuilder b = candidate();
    b.basicConstraints(true);
    return b;
}
CertBuilder withKeyId(CertBuilder b, size_t k) { return b.subjectKeyId(key(k).keyIdentifier()); }

class IssuerTest : public testing::TestWithParam<IssuerCase> {};

TEST_P(IssuerTest, AcceptsOrRefusesAndSaysWhy) {
    const IssuerCase& c = GetParam();
    Stores stores;
    std::unique_ptr<NUVNativeValidator> validator = stores.validator(c.kind);
    std::unique_ptr<NUVValVertex> vertex(validator->makeVertex(decode(subjectWith(c.akid)), nullptr));
    std::unique_ptr<NUVASNx509Certificate> issuer(decode(c.candidate().sign(key(1))));
    {
        RecordingTrace trace(~0u, NUV_TRACE_DIAGNOSTIC);
        EXPECT_EQ(vertex->couldBeMyIssuer(*issuer, c.fromTrustPoint), c.accepted);
        std::vector<TraceRecord> exceptions = trace.find(NUV_TRACE_DIAGNOSTIC, "NUVASNException");
        EXPECT_EQ(exceptions.size(), c.tracesException ? 1u : 0u);
        ASSERT_EQ(trace.records.size(), c.messages.size() + exceptions.size());
        for (const std::string& message : c.messages) EXPECT_EQ(trace.find(NUV_TRACE_DIAGNOSTIC, message).size(), 1u);
    }
    RecordingTrace off(0, 0);
    EXPECT_EQ(vertex->couldBeMyIssuer(*issuer, c.fromTrustPoint), c.accepted);
    EXPECT_TRUE(off.records.empty());
}

const Bytes kNotAnOctetString = TestDer::integer(5);

const std::vector<IssuerCase>& issuerCases() {
    static const std::vector<IssuerCase> cases{
        IssuerCase{"KeyIdMatches", Kind::Native, AuthorityKeyId::KeyId, [] { return withKeyId(candidate(), 1); },
                   false, true, {}, false},
        IssuerCase{"KeyIdDiffers", Kind::Native, AuthorityKeyId::KeyId, [] { return withKeyId(candidate(), 3); },
                   false, false, {kKeyIdMessage}, false},
        IssuerCase{"NoAuthorityKeyId", Kind::Native, AuthorityKeyId::None, [] { return withKeyId(candidate(), 3); },
                   false, true, {}, false},
        IssuerCase{"AuthorityIssuerAndSerialOnly", Kind::Native, AuthorityKeyId::IssuerAndSerialOnly,
                   [] { return withKeyId(candidate(), 3); }, false, true, {}, false},
        IssuerCase{"CandidateWithoutSubjectKeyId", Kind::Native, AuthorityKeyId::KeyId, [] { return caCandidate(); },
                   false, true, {}, false},
        IssuerCase{"CandidateWithoutExtensions", Kind::Native, AuthorityKeyId::KeyId, [] { return candidate(); },
                   false, true, {}, false},
        IssuerCase{"FirstOfTwoSubjectKeyIdsDiffers", Kind::Native, AuthorityKeyId::KeyId,
                   [] { return withKeyId(withKeyId(candidate(), 3), 1); }, false, false, {kKeyIdMessage}, false},
        IssuerCase{"FirstOfTwoSubjectKeyIdsMatches", Kind::Native, AuthorityKeyId::KeyId,
                   [] { return withKeyId(withKeyId(candidate(), 1), 3); }, false, true, {}, false},
        IssuerCase{"SubjectKeyIdNotAnOctetString", Kind::Native, AuthorityKeyId::KeyId,
                   [] { return candidate().rawExtension(SN_subject_key_identifier, false, kNotAnOctetString); },
                   false, false, {kKeyIdMessage}, true},
        IssuerCase{"NativeTakesANonCA", Kind::Native, AuthorityKeyId::None,
                   [] { return candidate().keyUsage(CertBuilder::DigitalSignature); }, false, true, {}, false},
        IssuerCase{"PKIXCaWithWrongKeyId", Kind::PKIX, AuthorityKeyId::KeyId,
                   [] { return withKeyId(caCandidate(), 3); }, true, false, {kKeyIdMessage}, false},
        IssuerCase{"PKIXCaWithRightKeyId", Kind::PKIX, AuthorityKeyId::KeyId,
                   [] { return withKeyId(caCandidate(), 1); }, false, true, {}, false},
        IssuerCase{"PKIXNoBasicConstraints", Kind::PKIX, AuthorityKeyId::None,
                   [] { return candidate().keyUsage(CertBuilder::KeyCertSign); }, true, false, {kCaMessage}, false},
        IssuerCase{"PKIXNotACA", Kind::PKIX, AuthorityKeyId::None, [] { return candidate().basicConstraints(false); },
                   false, false, {kCaMessage}, false},
        IssuerCase{"PKIXBasicConstraintsUnreadable", Kind::PKIX, AuthorityKeyId::None,
                   [] { return candidate().rawExtension(SN_basic_constraints, true, kNotAnOctetString); }, true,
                   false, {kCaMessage}, true},
        IssuerCase{"PKIXVersion1FromTrustPoint", Kind::PKIX, AuthorityKeyId::KeyId,
                   [] { return candidate().version(1); }, true, true, {}, false},
        IssuerCase{"PKIXVersion2FromTrustPoint", Kind::PKIX, AuthorityKeyId::KeyId,
                   [] { return candidate().version(2); }, true, true, {}, false},
        IssuerCase{"PKIXVersion1FromCertSource", Kind::PKIX, AuthorityKeyId::KeyId,
                   [] { return candidate().version(1); }, false, false, {kCaMessage}, false},
        IssuerCase{"PKIXVersion3WithoutExtensionsFromTrustPoint", Kind::PKIX, AuthorityKeyId::KeyId,
                   [] { return candidate(); }, true, false, {kCaMessage}, false}};
    return cases;
}

std::string issuerCaseName(const testing::TestParamInfo<IssuerCase>& info) { return info.param.what; }

INSTANTIATE_TEST_SUITE_P(Cases, IssuerTest, testing::ValuesIn(issuerCases()), issuerCaseName);

// A store may leave out, unread, only candidates that the key-identifier
// rule refuses without tracing an exception: those whose first
// SubjectKeyIdentifier names another key. The search asks a store for
// candidates by key identifier only for a certificate that names one.
class StoreCandidateTest : public testing::TestWithParam<IssuerCase> {};

TEST_P(StoreCandidateTest, LeavesOutOnlyCandidatesOfAnotherKey) {
    const IssuerCase& c = GetParam();
    NUVMemoryDataSource store;
    const Bytes der = c.candidate().sign(key(1));
    store.addCertificate(NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())));
    std::unique_ptr<NUVASNx509Certificate> asked(decode(der));
    size_t passedOver = 0;
    std::unique_ptr<NUVASNCertificateContainer> candidates(
        store.getIssuerCandidates(asked->subject(), NUVBuffer(key(1).keyIdentifier()), passedOver));
    const bool otherKey = std::find(c.messages.begin(), c.messages.end(), kKeyIdMessage) != c.messages.end() &&
                          !c.tracesException;
    EXPECT_EQ(candidates->size(), otherKey ? 0u : 1u);
    EXPECT_EQ(passedOver, otherKey ? 1u : 0u);
}

std::vector<IssuerCase> keyIdentifierCases() {
    std::vector<IssuerCase> cases;
    std::copy_if(issuerCases().begin(), issuerCases().end(), std::back_inserter(cases),
                 [](const IssuerCase& c) { return c.akid == AuthorityKeyId::KeyId; });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreCandidateTest, testing::ValuesIn(keyIdentifierCases()), issuerCaseName);

TEST(VertexTest, KeepsTheKeyIdentifierAndRefusesANullCheckObject) {
    Stores stores;
    std::unique_ptr<NUVNativeValidator> validator = stores.validator(Kind::Native);
    std::unique_ptr<NUVValVertex> vertex(validator->makeVertex(decode(subjectWith(AuthorityKeyId::KeyId)), nullptr));
    EXPECT_EQ(vertex->getAKIDKeyId(), NUVBuffer(key(1).keyIdentifier()));
    try {
        NUVValVertex refused(nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const NUVException& e) {
        EXPECT_EQ(e.getRuntimeClassName(), "NUVException");
        EXPECT_EQ(e.getError(), 571002);
    }
}

// ---------------------------------------------------------------------------
// The path search.

class PathBuilderTest : public testing::TestWithParam<Kind> {
protected:
    Kind kind() const { return GetParam(); }
    Stores stores;
};

// Seven self-issued candidates under the target's issuer name, none holding
// the key that signed the target: the trust-point ones are anchors whose
// paths fail, the others dead ends.
TEST_P(PathBuilderTest, TakesCandidatesFromTrustPointsThenExtrasThenCertificateSources) {
    auto candidate = [](long serial) { return root("Order CA", 10 + serial, serial); };
    stores.trustPoint({candidate(1), candidate(2)});
    stores.trustPoint({candidate(3)});
    stores.certSource({candidate(5), candidate(6)});
    stores.certSource({candidate(7)});
    const Bytes otherSubject = root("Other CA", 19, 9);
    RecordingTrace trace(~0u, NUV_TRACE_CHAIN);
    Built built = build(*stores.validator(kind()), endEntity("Order CA", 20), {otherSubject, candidate(4)});
    // Every path failed: the status is that of the last one validated.
    EXPECT_EQ(built.status, 575012);
    EXPECT_EQ(tops(trace, 2), (std::vector<std::string>{"01", "02", "03", "04", "05", "06", "07"}));
    EXPECT_EQ(validations(trace), 3u);
    // The anchor test of the target asks the trust points; then the issuer
    // search asks each source once.
    EXPECT_EQ(stores.log.asked, (std::vector<std::string>{"T1", "T2", "T1", "T2", "C1", "C2"}));
    std::vector<TraceRecord> dumps = trace.find(NUV_TRACE_CHAIN, " - Current built chain:\n");
    ASSERT_FALSE(dumps.empty());
    EXPECT_EQ(dumps[0].text.rfind("\n" + stores.validator(kind())->getRuntimeClassName().str() +
                                      " - Current built chain:\n Cert1\n  DN: CN=Target\n  S#: 64\n",
                                  0),
              0u)
        << dumps[0].text;
}

// Issuer certificates of the right name under other keys, before the one
// that signed the target: the search ends on the same path whether the
// store leaves them out unread (trace off) or they are read and refused
// one by one, each refusal traced.
TEST_P(PathBuilderTest, CandidatesOfAnotherKeyAreRefusedWithOrWithoutTheTrace) {
    auto issuing = [](size_t k, long serial) {
        return ca("Issuing CA", k, "Root", serial).subjectKeyId(key(k).keyIdentifier()).sign(key(1));
    };
    auto add = [](NUVMemoryDataSource& store, const Bytes& der) {
        store.addCertificate(NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())));
    };
    NUVMemoryDataSource trustPoints;
    NUVMemoryDataSource certificates;
    add(trustPoints, root("Root", 1));
    for (const Bytes& der : {issuing(11, 2), issuing(12, 3), issuing(5, 4), issuing(13, 5)}) add(certificates, der);
    NUVVALMethod::X509 x509;
    NUVVALMethod::PKIX pkix;
    NUVVALMethod::X509& method = kind() == Kind::PKIX ? pkix : x509;
    method.trustPointList().push_back(&trustPoints);
    method.certDSList().push_back(&certificates);
    std::unique_ptr<NUVNativeValidator> validator =
        kind() == Kind::PKIX ? std::make_unique<NUVPKIXValidator>(method) : std::make_unique<NUVNativeValidator>(method);
    const Bytes target = CertBuilder().serial(100).subject({{"CN", "Target"}}).issuer({{"CN", "Issuing CA"}})
                             .publicKey(key(90)).authorityKeyId(key(5).keyIdentifier()).sign(key(5));
    const std::vector<long> path{1, 4, 100};
    const Built untraced = build(*validator, target);
    EXPECT_EQ(untraced.status, 0);
    EXPECT_EQ(untraced.serials, path);
    RecordingTrace trace(~0u, NUV_TRACE_DIAGNOSTIC);
    const Built traced = build(*validator, target);
    EXPECT_EQ(traced.status, 0);
    EXPECT_EQ(traced.serials, path);
    EXPECT_EQ(mentions(trace, "subjectKeyID, doesn't match CN=Target AuthorityKeyID."), 2u);
}

struct SecondIssuerCase {
    const char* what;
    // The certificate sources, given the failing and the good issuer.
    std::function<void(Stores&, const Bytes& failing, const Bytes& good)> place;
    std::function<Bytes()> failing;
    size_t validations;
    const char* traced;
};

// Two issuer certificates under the same name: the first one fails, the
// search goes back and validates through the second.
class SecondIssuerTest : public testing::TestWithParam<std::tuple<Kind, SecondIssuerCase>> {};

TEST_P(SecondIssuerTest, ValidatesThroughTheSecond) {
    const auto& [kind, c] = GetParam();
    Stores stores;
    stores.trustPoint({root("Root", 1)});
    const Bytes good = ca("Sub", 2, "Root", 22).subjectKeyId().authorityKeyId().sign(key(1));
    c.place(stores, c.failing(), good);
    const Bytes target =
        CertBuilder().serial(100).subject({{"CN", "Target"}}).issuer({{"CN", "Sub"}}).publicKey(key(90))
            .authorityKeyId(key(2).keyIdentifier()).sign(key(2));
    RecordingTrace trace(~0u, NUV_TRACE_CHAIN | NUV_TRACE_DIAGNOSTIC);
    Built built = build(*stores.validator(kind), target);
    EXPECT_EQ(built.status, 0);
    EXPECT_EQ(built.serials, (std::vector<long>{1, 22, 100}));
    EXPECT_EQ(validations(trace), c.validations);
    EXPECT_GT(mentions(trace, c.traced), 0u) << c.traced;
}

void sameSource(Stores& s, const Bytes& failing, const Bytes& good) { s.certSource({failing, good}); }
void nextSource(Stores& s, const Bytes& failing, const Bytes& good) {
    s.certSource({failing});
    s.certSource({good});
}
void throwingSourceFirst(Stores& s, const Bytes&, const Bytes& good) {
    s.certSource({}).fail = [] { NUV_THROW(NUVDBException, 7, "directory down"); };
    s.certSource({good});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondIssuerTest,
    testing::Combine(
        testing::Values(Kind::Native, Kind::PKIX),
        testing::Values(
            SecondIssuerCase{"ExpiredInTheSameSource", sameSource,
                             [] {
                                 return ca("Sub", 2, "Root", 21).validity(kPastStart, kPastEnd).subjectKeyId()
                                     .sign(key(1));
                             },
                             2, "Cert2 failed because: "},
            SecondIssuerCase{"ExpiredInAnEarlierSource", nextSource,
                             [] {
                                 return ca("Sub", 2, "Root", 21).validity(kPastStart, kPastEnd).subjectKeyId()
                                     .sign(key(1));
                             },
                             2, "Cert2 failed because: "},
            SecondIssuerCase{"WrongKeyIdentifier", sameSource,
                             [] { return ca("Sub", 3, "Root", 21).subjectKeyId().sign(key(1)); }, 1,
                             "subjectKeyID, doesn't match CN=Target AuthorityKeyID."},
            SecondIssuerCase{"AuthorityKeyIdUndecodable", sameSource,
                             [] {
                                 return ca("Sub", 2, "Root", 21)
                                     .rawExtension(SN_authority_key_identifier, false, kNotAnOctetString)
                                     .sign(key(1));
                             },
                             1, "NUVASNException"},
            SecondIssuerCase{"SourceQueryThrows", throwingSourceFirst, [] { return Bytes(); }, 1,
                             "directory down"})),
    [](const testing::TestParamInfo<std::tuple<Kind, SecondIssuerCase>>& info) {
        return std::string(std::get<1>(info.param).what) +
               (std::get<0>(info.param) == Kind::PKIX ? "PKIX" : "Native");
    });

TEST_P(PathBuilderTest, AThrowingTrustPointIsSkippedAndLaterSourcesAreStillAsked) {
    stores.trustPoint({}).fail = [] { NUV_THROW(NUVASNException, 9, "bad store"); };
    stores.trustPoint({root("Root", 1)});
    stores.certSource({ca("Sub", 2, "Root", 22).sign(key(1))});
    Built built = buildAndVerify(kind(), stores, endEntity("Sub", 2));
    EXPECT_EQ(built.status, 0);
    EXPECT_EQ(built.serials, (std::vector<long>{1, 22, 100}));
}

TEST_P(PathBuilderTest, AnExceptionOfNoHostKindEndsTheSearch) {
    stores.trustPoint({root("Root", 1)});
    stores.certSource({}).fail = [] { throw std::runtime_error("no host kind"); };
    stores.certSource({ca("Sub", 2, "Root", 22).sign(key(1))});
    EXPECT_EQ(buildAndVerify(kind(), stores, endEntity("Sub", 2)).status, 575001);
    EXPECT_EQ(stores.log.asked.back(), "C1");
}

TEST_P(PathBuilderTest, AnUndecodableAuthorityKeyIdInTheTargetEndsTheSearch) {
    stores.trustPoint({root("Root", 1)});
    const Bytes target = CertBuilder().subject({{"CN", "Target"}}).issuer({{"CN", "Root"}}).publicKey(key(90))
                             .rawExtension(SN_authority_key_identifier, false, kNotAnOctetString).sign(key(1));
    EXPECT_EQ(buildAndVerify(kind(), stores, target).status, 575002);
}

// One self-signed certificate: ECDSA signatures differ each time, so a
// test that needs the same encoding twice takes it from here.
const Bytes& rootCertificate() {
    static const Bytes der = root("Root", 1, 5);
    return der;
}

struct AnchorCase {
    const char* what;
    std::function<void(Stores&)> place;
    std::function<Bytes()> target;
    int status;
    std::vector<long> chain;
    // A fragment of a level-1 message the search must write; none when empty.
    const char* traced;
};

class AnchorTest : public testing::TestWithParam<std::tuple<Kind, AnchorCase>> {};

TEST_P(AnchorTest, DecidesWhereThePathEnds) {
    const auto& [kind, c] = GetParam();
    Stores stores;
    c.place(stores);
    RecordingTrace trace(~0u, NUV_TRACE_DIAGNOSTIC);
    Built built = buildAndVerify(kind, stores, c.target());
    EXPECT_EQ(built.status, c.status);
    EXPECT_EQ(built.serials, c.chain);
    if (*c.traced) {
        EXPECT_GT(mentions(trace, c.traced), 0u) << c.traced;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorTest,
    testing::Combine(
        testing::Values(Kind::Native, Kind::PKIX),
        testing::Values(
            AnchorCase{"NoTrustPointsSelfSignedTarget", [](Stores&) {}, [] { return root("Root", 1, 5); }, 0, {5},
                       ""},
            AnchorCase{"NoTrustPointsSelfSignedIssuer",
                       [](Stores& s) { s.certSource({root("Root", 1, 5)}); }, [] { return endEntity("Root", 1); },
                       0, {5, 100}, ""},
            AnchorCase{"NoTrustPointsIssuerSignedByAnother",
                       [](Stores& s) { s.certSource({ca("Root", 1, "Root", 5).sign(key(2))}); },
                       [] { return endEntity("Root", 1); }, 575010, {}, "Failed to find certificate"},
            AnchorCase{"TargetIsATrustPoint", [](Stores& s) { s.trustPoint({rootCertificate()}); },
                       [] { return rootCertificate(); }, 0, {5}, ""},
            // Signed again, the same certificate differs only in its signature.
            AnchorCase{"SelfSignedTargetDiffersFromTheTrustPoint",
                       [](Stores& s) { s.trustPoint({rootCertificate()}); }, [] { return root("Root", 1, 5); },
                       575010, {}, "Failed to find certificate with subjectName: CN=Root"},
            AnchorCase{"SelfSignedIssuerOutsideTheTrustPoints",
                       [](Stores& s) {
                           s.trustPoint({root("Other", 3)});
                           s.certSource({root("Root", 1, 5)});
                       },
                       [] { return endEntity("Root", 1); }, 575010, {}, "Dead End!  Couldn't find any (more)"},
            AnchorCase{"NoIssuerAnywhere", [](Stores& s) { s.trustPoint({root("Root", 1)}); },
                       [] { return endEntity("Nowhere", 1); }, 575010, {},
                       "Failed to find certificate with subjectName: CN=Nowhere"})),
    [](const testing::TestParamInfo<std::tuple<Kind, AnchorCase>>& info) {
        return std::string(std::get<1>(info.param).what) +
               (std::get<0>(info.param) == Kind::PKIX ? "PKIX" : "Native");
    });

// The same CA certificate as a trust point and in a certificate source: as
// an anchor its path fails (an anchor must be its own issuer); taken again
// as an ordinary CA, its own issuer completes the path.
TEST_P(PathBuilderTest, ACertificateIsTriedAsAnchorThenAsOrdinaryCA) {
    const Bytes mid = ca("Mid", 2, "Top", 22).sign(key(1));
    stores.trustPoint({root("Top", 1), mid});
    stores.certSource({mid});
    RecordingTrace trace(~0u, NUV_TRACE_CHAIN);
    Built built = buildAndVerify(kind(), stores, endEntity("Mid", 2));
    EXPECT_EQ(built.status, 0);
    EXPECT_EQ(built.serials, (std::vector<long>{1, 22, 100}));
    // Once for each entry point.
    EXPECT_EQ(trace.find(NUV_TRACE_CHAIN, "Cert1 failed because: ").size(), 2u);
}

// A naive builder follows the cross certificate to the old root and stops
// there; the search comes back and ends at the new self-signed root.
TEST_P(PathBuilderTest, AnExpiredCrossCertificateGivesWayToTheSelfSignedRoot) {
    const Bytes cross = ca("Root", 1, "Old Root", 30).validity(kPastStart, kPastEnd).sign(key(3));
    stores.certSource({cross, root("Old Root", 3, 31), root("Root", 1, 5)});
    RecordingTrace trace(~0u, NUV_TRACE_CHAIN);
    Built built = buildAndVerify(kind(), stores, endEntity("Sub", 2),
                                 {ca("Sub", 2, "Root", 22).sign(key(1))});
    EXPECT_EQ(built.status, 0);
    EXPECT_EQ(built.serials, (std::vector<long>{5, 22, 100}));
    // Once for each entry point.
    EXPECT_EQ(trace.find(NUV_TRACE_CHAIN, "Cert2 failed because: ").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PathBuilderTest, testing::Values(Kind::Native, Kind::PKIX), kindName);

// ---------------------------------------------------------------------------
// The stop rule.

// n CAs, CA i with key 40 + i, each certifying every other. With one name
// the certificates are all self-issued; with a name each they form cycles.
std::vector<Bytes> mesh(size_t n, bool oneName) {
    auto name = [oneName](size_t i) { return oneName ? std::string("Mesh") : "Mesh " + std::to_string(i); };
    std::vector<Bytes> certificates;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (i != j)
                certificates.push_back(
                    ca(name(i), 40 + i, name(j), static_cast<long>(1000 + i * n + j)).sign(key(40 + j)));
    return certificates;
}

TEST(StopRuleTest, AOneNameMeshEndsAtOnce) {
    Stores stores;
    stores.trustPoint({root("Root", 1)});
    stores.certSource(mesh(30, true));
    EXPECT_EQ(buildAndVerify(Kind::PKIX, stores, endEntity("Mesh", 40)).status, 575010);
    // Both entry points asked for the target's issuer once each; every
    // candidate was self-issued, so nothing more was asked.
    EXPECT_EQ(stores.log.handedOut, 2u * 30 * 29);
}

TEST(StopRuleTest, AMeshOfCyclesEndsWithinTheCandidateBudget) {
    Stores stores;
    stores.trustPoint({root("Root", 1)});
    stores.certSource(mesh(30, false));
    EXPECT_EQ(build(*stores.validator(Kind::PKIX), endEntity("Mesh 0", 40)).status, 575010);
    // The budget ended the search; the query that overdrew it is the last.
    EXPECT_GT(stores.log.handedOut, NUVValPath::kCandidateBudget);
    EXPECT_LE(stores.log.handedOut, NUVValPath::kCandidateBudget + 29);
}

// Every CA of the mesh also has a certificate under the trust anchor's name
// that the anchor did not sign, so complete paths keep failing.
TEST(StopRuleTest, FailingPathsEndWithinTheValidationBudget) {
    Stores stores;
    stores.trustPoint({root("Root", 1)});
    std::vector<Bytes> certificates = mesh(8, false);
    for (size_t i = 0; i < 8; ++i)
        certificates.push_back(ca("Mesh " + std::to_string(i), 40 + i, "Root", static_cast<long>(i)).sign(key(2)));
    stores.certSource(certificates);
    EXPECT_EQ(build(*stores.validator(Kind::Native), endEntity("Mesh 0", 40)).status, 575012);
    // Each time the trust point handed out the anchor, it made one
    // complete path.
    EXPECT_EQ(stores.log.handedOutBy["T1"], NUVValPath::kValidationBudget);
}

TEST(StopRuleTest, ACertificateNeverStandsTwiceOnThePath) {
    // A and B certify each other with the same keys in two certificates
    // each; without the rule the search would climb A, B, A, B... for ever.
    Stores stores;
    stores.trustPoint({root("Root", 1)});
    stores.certSource({ca("A", 3, "B", 10).sign(key(4)), ca("B", 4, "A", 11).sign(key(3)),
                       ca("A", 3, "B", 12).sign(key(4)), ca("B", 4, "A", 13).sign(key(3))});
    RecordingTrace trace(~0u, NUV_TRACE_CHAIN | NUV_TRACE_DIAGNOSTIC);
    EXPECT_EQ(build(*stores.validator(Kind::Native), endEntity("A", 3)).status, 575010);
    // The longest path: the target, one certificate of A, one of B.
    EXPECT_TRUE(tops(trace, 4).empty());
    EXPECT_EQ(tops(trace, 3).size(), 4u);
    // Under each of the four: the A certificate on the path by its
    // encoding, the other by its subject and key.
    EXPECT_EQ(trace.find(NUV_TRACE_DIAGNOSTIC, "Found a matching certificate, but CN=A already stands on the path.")
                  .size(),
              8u);
    EXPECT_TRUE(trace.find(NUV_TRACE_DIAGNOSTIC, "Search stopped").empty());
}

}  // namespace
