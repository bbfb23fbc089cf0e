// The revocation step reading its CRLs from a real slapd of the test's own:
// a distribution point that is an ldap:// URL, read through getCRLsByURL,
// and a directory that serves path building and then dies before the CRL
// queries come.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nuvnativevalidator.h"
#include "nuvvalerrors.h"
#include "support/crlbuilder.h"
#include "support/recordingtrace.h"
#include "support/testchain.h"
#include "support/testgeneralname.h"
#include "support/testslapd.h"
#include "val/nuvdirerrors.h"
#include "val/nuvldapdatasource.h"
#include "val/nuvmemorydatasource.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasnx509certificate.h"

namespace {

using Bytes = TestDer::Bytes;
constexpr long kEeSerial = 3;
// The revocation record of the CA of a TestChain, and of its end entity.
const char kCaRecord[] = "[IssuerName=]CN=Anchor,O=Test[Serial#=]02[SubjectName=]CN=CA,O=Test";
const char kEeRecord[] = "[IssuerName=]CN=CA,O=Test[Serial#=]03[SubjectName=]CN=EE,O=Test";

// A CRL source that runs an action before each CRL query it passes on to
// the source it wraps; certificate queries pass untouched. Its copies (the
// validator's) run the same action.
class BeforeCrlQueries : public NUVDataSource {
public:
    BeforeCrlQueries(std::unique_ptr<NUVDataSource> inner, std::function<void()> action)
        : inner_(std::move(inner)), action_(std::move(action)) {}
    NUVDataSource* duplicate() const override {
        return new BeforeCrlQueries(std::unique_ptr<NUVDataSource>(inner_->duplicate()), action_);
    }
    NUVASNCertificateContainer* getCertificatesBySubject(const NUVASNx500Name& subject) override {
        return inner_->getCertificatesBySubject(subject);
    }
    NUVASNCertificateContainer* getCertificatesByIssuerAndSerial(const NUVASNx500Name& issuer,
                                                                 const NUVString& serialHex) override {
        return inner_->getCertificatesByIssuerAndSerial(issuer, serialHex);
    }
    NUVASNCRLContainer* getARLsBySubject(const NUVASNx500Name& issuer) override {
        action_();
        return inner_->getARLsBySubject(issuer);
    }
    NUVASNCRLContainer* getCRLsBySubject(const NUVASNx500Name& issuer) override {
        action_();
        return inner_->getCRLsBySubject(issuer);
    }
    NUVASNCRLContainer* getCRLsByURL(const NUVString& url) override {
        action_();
        return inner_->getCRLsByURL(url);
    }

private:
    std::unique_ptr<NUVDataSource> inner_;
    std::function<void()> action_;
};

NUVLdapDataSource::Settings quick() {
    NUVLdapDataSource::Settings settings;
    settings.connectTimeout = std::chrono::milliseconds(500);
    settings.operationTimeout = std::chrono::milliseconds(500);
    return settings;
}

// The URL of an entry of the test server, asking for what `query` names.
std::string urlOf(const TestSlapd& directory, const TestName& entry, const std::string& query = "") {
    return directory.url() + "/" + TestSlapd::dnOf(entry.der()) + query;
}

Bytes anchorCrl() { return CrlBuilder().issuer(TestChain::name(1)).sign(TestChain::key(1)); }

// The CA's CRL is scoped to the URL by its IssuingDistributionPoint, so it
// is accepted only when it was fetched for that URL: found by the issuer's
// name instead, it would be rejected and the status left undetermined.
TEST(LdapRevocation, AnLdapDistributionPointIsReadThroughTheUrl) {
    struct Case {
        const char* what;
        bool listsEe;
        int status;
    };
    const Case cases[] = {{"not listed", false, 0}, {"listed", true, NUVVAL_ERR_REVOKED}};
    for (const Case& c : cases) {
        TestSlapd directory;
        if (!directory.running()) GTEST_SKIP() << "no test directory server: " << directory.failure();
        const std::string url = urlOf(directory, TestChain::name(2), "?certificateRevocationList;binary");
        CrlBuilder crl;
        crl.issuer(TestChain::name(2)).issuingDistributionPoint({.fullName = {TestGeneralName::uri(url)}});
        if (c.listsEe) crl.revoke(kEeSerial, CrlBuilder::kDefaultStart);
        // The anchor's CRL settles the CA's own status, by the anchor's name.
        directory.add({{TestChain::name(1).der(), {{"certificateRevocationList;binary", {anchorCrl()}}}},
                       {TestChain::name(2).der(), {{"certificateRevocationList;binary", {crl.sign(TestChain::key(2))}}}}});

        TestChain chain;
        chain.ee.crlDistributionPoints({{{TestGeneralName::uri(url)}}});
        NUVLdapDataSource ldap(directory.url(), quick());
        chain.method().crlDSList().push_back(&ldap);
        const std::vector<Bytes> der = chain.der();
        const std::unique_ptr<NUVNativeValidator> validator = chain.validator({der[0]});
        EXPECT_EQ(validator->validateCertificateChain(*TestChain::container(der)), c.status) << c.what;
        EXPECT_EQ(validator->getMethod()->revocationUndeterminedInfo.str(), "") << c.what;
    }
}

// The directory gives the CA for path building; before the first CRL query
// it is stopped, or paused (it accepts connections and answers nothing).
// Each query fails with the source's own code; the step gives
// NUVVAL_ERR_NO_CRL when no source answered, and the undetermined record
// when another one did.
TEST(LdapRevocation, ADirectoryDeadBeforeTheCrlQueries) {
    struct Case {
        const char* what;
        std::function<void(TestSlapd&)> kill;
        int error;
        bool storeAnswers;
        int status;
        std::string record;
    };
    const Case cases[] = {
        {"stopped", [](TestSlapd& s) { s.stop(); }, NUVDIR_ERR_UNREACHABLE, false, NUVVAL_ERR_NO_CRL, kCaRecord},
        {"paused", [](TestSlapd& s) { s.pause(); }, NUVDIR_ERR_TIMEOUT, false, NUVVAL_ERR_NO_CRL, kCaRecord},
        {"stopped, an empty store answers", [](TestSlapd& s) { s.stop(); }, NUVDIR_ERR_UNREACHABLE, true, 0,
         std::string(kCaRecord) + kEeRecord},
    };
    for (const Case& c : cases) {
        TestSlapd directory;
        if (!directory.running()) GTEST_SKIP() << "no test directory server: " << directory.failure();
        TestChain chain(TestChain::Kind::PKIX);
        // The CA's distribution point: its CRL is asked by URL as well as by
        // its issuer's name.
        chain.ca.crlDistributionPoints({{{TestGeneralName::uri(urlOf(directory, TestChain::name(1)))}}});
        const std::vector<Bytes> der = chain.der();
        // The anchor's CRL would settle the CA's status, had the directory lived.
        directory.add({{TestChain::name(1).der(), {{"certificateRevocationList;binary", {anchorCrl()}}}},
                       {TestChain::name(2).der(), {{"cACertificate;binary", {der[1]}}}}});

        NUVLdapDataSource ldap(directory.url(), quick());
        BeforeCrlQueries dying(std::unique_ptr<NUVDataSource>(ldap.duplicate()), [&] { c.kill(directory); });
        NUVMemoryDataSource empty;
        NUVVALMethod::X509& method = chain.method();
        method.certDSList().push_back(&ldap);
        method.crlDSList().push_back(&dying);
        if (c.storeAnswers) method.crlDSList().push_back(&empty);

        const std::unique_ptr<NUVASNx509Certificate> target(TestChain::decode(der[2]));
        const std::unique_ptr<NUVNativeValidator> validator = chain.validator({der[0]});
        RecordingTrace trace;
        EXPECT_EQ(validator->validateCertificate(*target, nullptr), c.status) << c.what;
        EXPECT_EQ(validator->getMethod()->revocationUndeterminedInfo.str(), c.record) << c.what;
        const std::vector<TraceRecord> failures = trace.find(1, "NUVDIRException code " + std::to_string(c.error) + " ");
        ASSERT_FALSE(failures.empty()) << c.what;
        EXPECT_NE(failures.front().text.find(directory.url()), std::string::npos) << failures.front().text;
    }
}

}  // namespace
