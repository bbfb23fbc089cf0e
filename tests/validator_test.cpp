// The validators: their own clones of what the method object describes,
// their kinds and copies, the check objects they make, and the status an
// exception becomes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "asnbase/nuvasncbuffer.h"
#include "nuvexception.h"
#include "nuvnativevalidator.h"
#include "nuvpkixvalidator.h"
#include "nuvtracescope.h"
#include "nuvvalcert.h"
#include "nuvvalmethod.h"
#include "nuvvalpkixcert.h"
#include "nuvvalpkixvertex.h"
#include "nuvvalvertex.h"
#include "support/certbuilder.h"
#include "support/recordingtrace.h"
#include "val/nuvdatasource.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasnx509certificate.h"

namespace {

// What happened to the sources of one test: the ids in the order they were
// cloned, the ids of the clones deleted, and how many clones are alive.
struct SourceLog {
    // The id is logged before the throw check, so a failing call is in this list too: with
    // failAtClone 3 it ends with three ids, though just two clones were made.
    std::vector<int> cloned;
    std::vector<int> deleted;
    // Originals do not count here, so the value is back at 0 once the clones are gone, even while
    // the fixture's own sources still exist.
    int live = 0;
    // The n-th duplicate() throws (counting from 1); 0 for never.
    size_t failAtClone = 0;
};

// A source that finds nothing and reports its cloning and deletion. It keeps a reference to the
// log, so the log must outlive the source and its clones.
class FakeSource : public NUVDataSource {
public:
    FakeSource(int id, SourceLog& log, bool isClone = false) : id(id), isClone(isClone), log(log) {
        if (isClone) ++log.live;
    }
    ~FakeSource() override {
        // Originals belong to the test, not to a validator, so their end must not show up among
        // the deletions.
        if (!isClone) return;
        --log.live;
        log.deleted.push_back(id);
    }
    NUVDataSource* duplicate() const override {
        log.cloned.push_back(id);
        // The size is read after the push and so is at least 1, which is why 0 can stand for
        // never. The count runs over the whole log, across sources and validators.
        if (log.cloned.size() == log.failAtClone) NUV_THROW(NUVException, 575001, "store unavailable");
        // The clone keeps the id, so lists can be compared by id, while the isClone flag and the
        // address tell it from its original.
        return new FakeSource(id, log, true);
    }
    NUVASNCertificateContainer* getCertificatesBySubject(const NUVASNx500Name&) override { return nullptr; }
    NUVASNCertificateContainer* getCertificatesByIssuerAndSerial(const NUVASNx500Name&, const NUVString&) override {
        return nullptr;
    }
    NUVASNCRLContainer* getARLsBySubject(const NUVASNx500Name&) override { return nullptr; }
    NUVASNCRLContainer* getCRLsBySubject(const NUVASNx500Name&) override { return nullptr; }
    NUVASNCRLContainer* getCRLsByURL(const NUVString&) override { return nullptr; }

    const int id;
    const bool isClone;

protected:
    SourceLog& log;
};

// A store that hands out one shared handle instead of a fresh copy. The
// handle goes to whoever first keeps it.
class SharedHandleSource : public FakeSource {
public:
    // The base is built as an original, so this object's own end is not logged; that of the handle
    // is.
    SharedHandleSource(int id, SourceLog& log, FakeSource* handle) : FakeSource(id, log), handle(handle) {}
    NUVDataSource* duplicate() const override {
        log.cloned.push_back(id);
        // No object is created here: the log grows by one id, but the live count stays as it was.
        return handle;
    }
    FakeSource* const handle;
};

// Its copy fails with the same code as a failing source, 575001, so one check in the test covers
// both.
class UncopyableMethod : public NUVVALMethod::X509 {
public:
    OBJECT* duplicate() const override { NUV_THROW(NUVException, 575001, "no copy"); }
};

// Adds nothing but a count at deletion, which shows whether the iterator's new owner deletes it,
// and how often. The counter must outlive the iterator.
class CountingIter : public NUVNativeValidator::DNIter {
public:
    explicit CountingIter(int& deleted) : deleted(deleted) {}
    ~CountingIter() override { ++deleted; }
    int& deleted;
};

// Reads a list back as ids in list order. The cast to a reference throws std::bad_cast for an
// element that is no FakeSource, so a foreign element cannot pass unnoticed.
std::vector<int> ids(const NUVDataSourceClones& list) {
    std::vector<int> found;
    for (NUVDataSource* s : list) found.push_back(dynamic_cast<const FakeSource&>(*s).id);
    return found;
}

// Decodes a new object at each call and hands it to the caller, who must own it or pass it to
// something that takes it over.
NUVASNx509Certificate* selfSignedCertificate() {
    // Static, so the signing runs once, and the encoded bytes outlive the cursor and the
    // certificates read from them.
    static const TestDer::Bytes der = CertBuilder().subject({{"CN", "Target"}}).sign(TestKey::ecP256());
    auto* certificate = new NUVASNx509Certificate(0);
    NUVASNCBuffer cursor(der.data(), static_cast<uint32_t>(der.size()));
    // An ASSERT cannot be used here: it expands to a plain return, which does not compile in a
    // function that returns a value.
    EXPECT_EQ(certificate->read(cursor), 0);
    return certificate;
}

enum class Kind { Native, PKIX };

// Trust points 1, 2; certificate sources 11, 12, 11 (one store listed
// twice); CRL source 21.
class ValidatorTest : public testing::Test {
protected:
    // Both methods list the same sources, so the expected ids hold for either kind. Filling stores
    // pointers and clones nothing, so the log is still empty when a test body starts.
    ValidatorTest() {
        fill(x509);
        fill(pkix);
    }

    void fill(NUVVALMethod::X509& method) {
        method.trustPointList().push_back(&t1);
        method.trustPointList().push_back(&t2);
        method.certDSList().push_back(&c1);
        method.certDSList().push_back(&c2);
        method.certDSList().push_back(&c1);
        method.crlDSList().push_back(&r1);
    }

    // Construction makes the clones, so each successful call adds 1, 2, 11, 12, 11, 21 to the log.
    // The result has the base type for both kinds.
    std::unique_ptr<NUVNativeValidator> make(Kind kind) {
        if (kind == Kind::PKIX) return std::make_unique<NUVPKIXValidator>(pkix);
        return std::make_unique<NUVNativeValidator>(x509);
    }

    // The order of these members matters: the sources bind to the log and must come after it, and
    // the methods come last, so that they go before the sources they point to.
    SourceLog log;
    FakeSource t1{1, log}, t2{2, log}, c1{11, log}, c2{12, log}, r1{21, log};
    NUVVALMethod::X509 x509;
    NUVVALMethod::PKIX pkix;
};

TEST_F(ValidatorTest, ClonesEveryListInTheMethodsOrder) {
    {
        // The inner scope ends the validator, so its deletions are in the log when the order is
        // checked below.
        NUVNativeValidator v(x509);
        EXPECT_EQ(log.cloned, (std::vector<int>{1, 2, 11, 12, 11, 21}));
        EXPECT_EQ(ids(v.getTrustPoints()), (std::vector<int>{1, 2}));
        EXPECT_EQ(ids(v.getCertDataSources()), (std::vector<int>{11, 12, 11}));
        EXPECT_EQ(ids(v.getCrlDataSources()), (std::vector<int>{21}));
        for (const NUVDataSourceClones* list : {&v.getTrustPoints(), &v.getCertDataSources(), &v.getCrlDataSources()})
            for (NUVDataSource* s : *list) EXPECT_TRUE(dynamic_cast<FakeSource&>(*s).isClone);
        // The store listed twice gives two separate clones with the same id 11, not one clone
        // entered twice.
        EXPECT_NE(v.getCertDataSources()[0], v.getCertDataSources()[2]);
        EXPECT_NE(&v.getAlgorithmFactory(), &x509.getCptAlgFactory());
        ASSERT_NE(v.getMethod(), nullptr);
        EXPECT_NE(v.getMethod(), &x509);
        EXPECT_EQ(v.getMethod()->getRuntimeClassName(), NUVVALMethod::X509::getClassName());
        EXPECT_TRUE(log.deleted.empty());
    }
    // CRL sources first, then certificate sources, then trust points.
    EXPECT_EQ(log.deleted, (std::vector<int>{21, 11, 12, 11, 1, 2}));
    // Together with the six deletions above, this shows that each of the six clones was deleted,
    // and none twice.
    EXPECT_EQ(log.live, 0);
}

TEST_F(ValidatorTest, AHandleAlreadyInTheListIsKeptOnce) {
    // Marked as a clone although the test makes it, so it counts as live and its deletion is
    // logged. The validator's list becomes its owner; the test must not delete it.
    auto* handle = new FakeSource(7, log, true);
    SharedHandleSource shared(7, log, handle);
    NUVVALMethod::X509 method;
    method.certDSList().push_back(&shared);
    method.certDSList().push_back(&shared);
    {
        NUVNativeValidator v(method);
        EXPECT_EQ(log.cloned, (std::vector<int>{7, 7}));
        // duplicate() ran twice, yet the list holds the pointer once. Held twice, it would be
        // deleted twice when the list releases its entries.
        ASSERT_EQ(v.getCertDataSources().size(), 1u);
        EXPECT_EQ(v.getCertDataSources()[0], handle);
    }
    EXPECT_EQ(log.deleted, std::vector<int>{7});
}

TEST_F(ValidatorTest, KindsAndNames) {
    struct NameCase {
        const char* name;
        bool native;
        bool pkix;
    };
    // A validator answers to its own class name and to those of its bases, so the PKIX one is also
    // a NUVNativeValidator but not the other way round. Case counts, and the name of a method
    // class is no match.
    const NameCase cases[] = {
        {"NUVNativeValidator", true, true}, {"NUVPKIXValidator", false, true}, {"NUVValidator", true, true},
        {"nuvpkixvalidator", false, false}, {"NUVVALMethod::PKIX", false, false}, {"", false, false},
    };
    std::unique_ptr<NUVValidator> native = make(Kind::Native);
    std::unique_ptr<NUVValidator> pkixValidator = make(Kind::PKIX);
    for (const NameCase& c : cases) {
        EXPECT_EQ(native->isKindOf(c.name), c.native) << c.name;
        EXPECT_EQ(pkixValidator->isKindOf(c.name), c.pkix) << c.name;
    }
    EXPECT_EQ(native->getRuntimeClassName(), "NUVNativeValidator");
    EXPECT_EQ(pkixValidator->getRuntimeClassName(), "NUVPKIXValidator");
    EXPECT_EQ(NUVNativeValidator::getClassName(), "NUVNativeValidator");
    EXPECT_EQ(NUVPKIXValidator::getClassName(), "NUVPKIXValidator");
}

TEST_F(ValidatorTest, DuplicateOfAPKIXValidatorCopiesEverything) {
    std::unique_ptr<NUVNativeValidator> original = make(Kind::PKIX);
    NUVVALMethod::OBJECT& results = *original->getMethod();
    // These results are set on the original's own method object, not on the fixture's, so the copy
    // can have them only if it was made from the original's current state.
    results.revocationUndetermined = 1;
    results.revocationUndeterminedInfo = "no CRL for CN=Target";
    results.lastOcspResult = 575040;
    // Making the original has already logged six clones; this offset separates them from the six
    // that duplicate() adds.
    const size_t clonesBefore = log.cloned.size();

    std::unique_ptr<NUVValidator> copy(original->duplicate());
    auto* pkixCopy = dynamic_cast<NUVPKIXValidator*>(copy.get());
    ASSERT_NE(pkixCopy, nullptr);
    EXPECT_EQ(copy->getRuntimeClassName(), "NUVPKIXValidator");
    EXPECT_EQ(std::vector<int>(log.cloned.begin() + clonesBefore, log.cloned.end()),
              (std::vector<int>{1, 2, 11, 12, 11, 21}));

    const std::pair<const NUVDataSourceClones*, const NUVDataSourceClones*> lists[] = {
        {&original->getTrustPoints(), &pkixCopy->getTrustPoints()},
        {&original->getCertDataSources(), &pkixCopy->getCertDataSources()},
        {&original->getCrlDataSources(), &pkixCopy->getCrlDataSources()}};
    for (const auto& [from, to] : lists) {
        EXPECT_EQ(ids(*to), ids(*from));
        // The ids match, but no pointer of the copy may be found in the original's list; a shared
        // one would have two owners.
        for (NUVDataSource* s : *to) EXPECT_EQ(from->find(s), from->end());
    }
    EXPECT_NE(&pkixCopy->getAlgorithmFactory(), &original->getAlgorithmFactory());

    NUVVALMethod::OBJECT* method = copy->getMethod();
    ASSERT_NE(method, nullptr);
    EXPECT_NE(method, &results);
    // Copying must keep the dynamic type of the method, not just the part its base class declares.
    EXPECT_NE(dynamic_cast<NUVVALMethod::PKIX*>(method), nullptr);
    EXPECT_EQ(method->revocationUndetermined, 1);
    EXPECT_EQ(method->revocationUndeterminedInfo, "no CRL for CN=Target");
    EXPECT_EQ(method->lastOcspResult, 575040);

    // The copy shares nothing: deleting it leaves the original whole.
    copy.reset();
    // Twelve clones were live, six for each validator, and six remain. From here on pkixCopy and
    // method point to deleted objects.
    EXPECT_EQ(log.live, 6);
    EXPECT_EQ(ids(original->getCertDataSources()), (std::vector<int>{11, 12, 11}));
}

TEST_F(ValidatorTest, DuplicateOfANativeValidatorIsNative) {
    std::unique_ptr<NUVNativeValidator> original = make(Kind::Native);
    std::unique_ptr<NUVValidator> copy(original->duplicate());
    EXPECT_EQ(dynamic_cast<NUVPKIXValidator*>(copy.get()), nullptr);
    EXPECT_EQ(copy->getRuntimeClassName(), "NUVNativeValidator");
}

struct ConstructionFailure {
    // Becomes the last part of the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* what;
    Kind kind;
    // Counted along 1, 2, 11, 12, 11, 21: position 3 is the first certificate source and 6 the CRL
    // source. It is 0 where the method copy is what fails.
    size_t failAtClone;
    bool uncopyableMethod;
};

class ValidatorConstructionFailure : public ValidatorTest,
                                     public testing::WithParamInterface<ConstructionFailure> {};

// Every clone made before the failure is released once, and the host's
// exception reaches the caller unchanged.
TEST_P(ValidatorConstructionFailure, ReleasesWhatWasClonedAndPassesTheExceptionOn) {
    const ConstructionFailure& c = GetParam();
    // No clone exists yet at this point, so the position counts from the first clone of the
    // validator built below.
    log.failAtClone = c.failAtClone;
    UncopyableMethod uncopyable;
    fill(uncopyable);
    try {
        if (c.uncopyableMethod) {
            // Built directly, because make() knows just the two methods of the fixture.
            NUVNativeValidator v(uncopyable);
        } else {
            make(c.kind);
        }
        ADD_FAILURE() << "no exception";
    } catch (const NUVException& e) {
        EXPECT_EQ(e.getError(), 575001);
    }
    EXPECT_EQ(log.live, 0);
    // The call that threw is logged but produced no clone: failing at 3 must give 2 deletions,
    // failing at 6 must give 5. When the method copy fails, each logged call did produce one, so
    // the counts must be equal.
    const size_t made = c.failAtClone ? c.failAtClone - 1 : log.cloned.size();
    EXPECT_EQ(log.deleted.size(), made);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValidatorConstructionFailure,
    testing::Values(ConstructionFailure{"FirstTrustPoint", Kind::Native, 1, false},
                    ConstructionFailure{"ThirdCloneNative", Kind::Native, 3, false},
                    ConstructionFailure{"ThirdClonePKIX", Kind::PKIX, 3, false},
                    ConstructionFailure{"CrlSource", Kind::PKIX, 6, false},
                    ConstructionFailure{"MethodCopy", Kind::Native, 0, true}),
    [](const testing::TestParamInfo<ConstructionFailure>& info) { return std::string(info.param.what); });

TEST_F(ValidatorTest, FailedDuplicateLeavesTheOriginalWhole) {
    std::unique_ptr<NUVNativeValidator> original = make(Kind::PKIX);
    // The original used calls 1 to 6, so this is call 10, the fourth of the copy. The copy gets
    // clones of 1, 2 and 11, and fails at 12; those three are the deletions expected below.
    log.failAtClone = log.cloned.size() + 4;
    EXPECT_THROW(original->duplicate(), NUVException);
    EXPECT_EQ(log.live, 6);
    EXPECT_EQ(log.deleted.size(), 3u);
    EXPECT_EQ(ids(original->getCertDataSources()), (std::vector<int>{11, 12, 11}));
}

struct ExceptionCase {
    const char* what;
    // Holds the throw as a function, so exceptions of different classes fit into one table.
    std::function<void()> raise;
    const char* kind;
    int status;
};

// Throws an object of class E itself, with a fixed file and line that the test looks for in the
// trace. The code is captured by value because the function runs long after this call has
// returned.
template <class E>
ExceptionCase raising(const char* what, const char* kind, int code, int status) {
    return {what, [code] { throw E("raise.cpp", 9, code, "failed"); }, kind, status};
}

class HandleException : public testing::TestWithParam<ExceptionCase> {};

TEST_P(HandleException, MapsTheKindToAStatusAndTracesIt) {
    const ExceptionCase& c = GetParam();
    // Must exist before the exception is raised. One record is expected for raising and handling
    // together, so a second trace line from either would fail the test.
    RecordingTrace trace(~0u, NUV_TRACE_DIAGNOSTIC);
    // No case expects 0, so a raise that throws nothing also fails the test.
    int status = 0;
    try {
        c.raise();
    } catch (NUVException& e) {
        // The exception is caught by reference to the base class, which keeps its real class; the
        // handler has to tell the kinds apart from that object.
        status = NUVNativeValidator::handleException(e);
    }
    EXPECT_EQ(status, c.status);
    ASSERT_EQ(trace.records.size(), 1u);
    const std::string& text = trace.records[0].text;
    // Found at position 0 means that the text begins with the class name.
    EXPECT_EQ(text.rfind(c.kind, 0), 0u) << text;
    EXPECT_NE(text.find("raise.cpp:9"), std::string::npos) << text;
}

// A NUVVALException keeps its own code, 571004 here. For the others the code is dropped and the
// kind decides: the NUVASNException with code 1 becomes 575002, the plain NUVException with code 5
// becomes 575001.
INSTANTIATE_TEST_SUITE_P(Cases, HandleException,
                         testing::Values(raising<NUVVALException>("Validation", "NUVVALException", 571004, 571004),
                                         raising<NUVASNException>("Asn", "NUVASNException", 1, 575002),
                                         raising<NUVCPTException>("Crypto", "NUVCPTException", 2, 575003),
                                         raising<NUVDBException>("Database", "NUVDBException", 3, 575004),
                                         raising<NUVDIRException>("Directory", "NUVDIRException", 4, 575005),
                                         raising<NUVException>("Plain", "NUVException", 5, 575001)),
                         [](const testing::TestParamInfo<ExceptionCase>& info) {
                             return std::string(info.param.what);
                         });

// This overload serves a catch that has no NUVException to hand over, so the caller passes the
// place. The trace names NUVVALException although none was thrown.
TEST(HandleExceptionOfNoKind, Gives575001AndTracesThePlaceOfTheCatch) {
    RecordingTrace trace(~0u, NUV_TRACE_DIAGNOSTIC);
    EXPECT_EQ(NUVNativeValidator::handleException("catch.cpp", 42), 575001);
    ASSERT_EQ(trace.records.size(), 1u);
    const std::string& text = trace.records[0].text;
    EXPECT_NE(text.find("NUVVALException"), std::string::npos) << text;
    EXPECT_NE(text.find("575001"), std::string::npos) << text;
    EXPECT_NE(text.find("catch.cpp:42"), std::string::npos) << text;
}

class ValidatorKinds : public ValidatorTest, public testing::WithParamInterface<Kind> {};

TEST_P(ValidatorKinds, CheckObjectsAndVerticesFollowTheKind) {
    const bool pkixKind = GetParam() == Kind::PKIX;
    std::unique_ptr<NUVNativeValidator> v = make(GetParam());
    NUVASNx509Certificate* certificate = selfSignedCertificate();
    // Takes over the certificate, which the test therefore does not delete. Declared after the
    // validator it points back to, so it is destroyed before it.
    std::unique_ptr<NUVValCert> cert(v->makeCert(certificate));
    EXPECT_EQ(dynamic_cast<NUVValPKIXCert*>(cert.get()) != nullptr, pkixKind);
    // Comparing addresses shows that the check object holds the very certificate it was given, not
    // a copy.
    EXPECT_EQ(&cert->getCertificate(), certificate);
    EXPECT_EQ(cert->getValidator(), v.get());

    int iteratorsDeleted = 0;
    // The vertex takes over both arguments. It needs a certificate of its own, since the first one
    // already belongs to cert.
    std::unique_ptr<NUVValVertex> vertex(v->makeVertex(selfSignedCertificate(), new CountingIter(iteratorsDeleted)));
    EXPECT_EQ(dynamic_cast<NUVValPKIXVertex*>(vertex.get()) != nullptr, pkixKind);
    EXPECT_EQ(dynamic_cast<NUVValPKIXCert*>(vertex->getCert()) != nullptr, pkixKind);
    EXPECT_EQ(vertex->getCert()->getValidator(), v.get());
    // Ends the vertex while the counter can still be read; the iterator must be deleted with it,
    // exactly once.
    vertex.reset();
    EXPECT_EQ(iteratorsDeleted, 1);
}

TEST_P(ValidatorKinds, ValidateCertificateGivesTheStatusOfBuildCertificateChain) {
    std::unique_ptr<NUVNativeValidator> v = make(GetParam());
    // Passed by reference below, so unlike in makeCert() the certificate stays with the test.
    std::unique_ptr<NUVASNx509Certificate> target(selfSignedCertificate());
    const int status = v->validateCertificate(*target, nullptr);
    NUVChainResult built = v->buildCertificateChain(*target, nullptr);
    // The result carries a raw pointer; this frees the chain should one be returned against
    // expectation.
    std::unique_ptr<NUVASNCertificateContainer> chain(built.chain);
    EXPECT_EQ(status, built.status);
    // No trust point was given, so no chain can validate.
    EXPECT_NE(status, 0);
    EXPECT_EQ(chain.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ValidatorKinds, testing::Values(Kind::Native, Kind::PKIX),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param == Kind::PKIX ? "PKIX" : "Native");
                         });

}  // namespace
