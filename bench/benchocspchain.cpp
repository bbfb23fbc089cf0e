#include "benchocspchain.h"

#include "benchchain.h"
#include "benchocsp.h"
#include "crypto/nuvcptutility.h"
#include "nuvpkixvalidator.h"
#include "support/testchain.h"
#include "sys/nuvsysclock.h"

std::unique_ptr<BenchOcspChain> BenchOcspChain::pkits411(std::string& why) {
    const std::unique_ptr<BenchOcsp> response = BenchOcsp::pkits411(why);
    if (response == nullptr) return nullptr;
    auto chain = std::make_unique<BenchOcspChain>();
    if (std::string failed = chain->server_.start(); !failed.empty()) {
        why = failed;
        return nullptr;
    }
    NUVSysClock::setFixedTime(BenchChain::kValidationTime);
    chain->server_.canned("/ocsp", response->response());
    const std::vector<TestDer::Bytes> der = BenchOcsp::pkitsChain();
    for (const TestDer::Bytes& trusted : {der[0], BenchOcsp::pkitsResponder()})
        chain->trustPoints_.addCertificate(NUVBuffer(trusted).get());
    chain->url_ = NUVBuffer(chain->server_.url("/ocsp"));
    for (NUVVALMethod::PKIX* method : {&chain->withOcsp_, &chain->withoutOcsp_})
        method->trustPointList().push_back(&chain->trustPoints_);
    chain->withOcsp_.ocspResponderURL = chain->url_;
    chain->withOcsp_.ocspHttpClient = &chain->client_;
    chain->validators_[0] = std::make_unique<NUVPKIXValidator>(chain->withoutOcsp_);
    chain->validators_[1] = std::make_unique<NUVPKIXValidator>(chain->withOcsp_);
    chain->chain_ = TestChain::container(der);
    // What a GET of the end entity's request carries: base64 text of that
    // length serves as well as the request itself.
    chain->request_ = NUVCPTUtility::encodeData_BASE64(NUVBuffer(TestDer::Bytes(80, 0x30)).get());
    return chain;
}

BenchOcspChain::~BenchOcspChain() = default;

int BenchOcspChain::validate(bool ocsp) { return validators_[ocsp ? 1 : 0]->validateCertificateChain(*chain_); }

int BenchOcspChain::exchange() {
    for (int i = 0; i < 2; ++i) {
        NUVBuffer answer;
        if (const int rc = client_.sendRequest(url_, request_, answer); rc != 0) return rc;
    }
    return 0;
}
