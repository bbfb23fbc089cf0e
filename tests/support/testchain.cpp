/*
 * Builds a chain of three signed certificates and runs it through a validator of the chosen kind.
 * Positions count from 1 at the anchor, and the key and name tables are both looked up by
 * position. Both method objects point at one trust-point store owned by the chain, which is
 * refilled before each validator is made. A validation goes from builders to signed DER, then to
 * decoded certificates in an owning container, then to the validator's status.
 */
#include "support/testchain.h"

#include <array>

#include "nuvasnutility.h"
#include "nuvnativevalidator.h"
#include "nuvpkixvalidator.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasnx509certificate.h"

TestChain::TestChain(Kind kind, bool cA) : kind_(kind) {
    CertBuilder* builders[] = {&anchor, &ca, &ee};
    for (size_t i = 0; i < 3; ++i) {
        builders[i]->subject(name(i + 1)).publicKey(key(i + 1)).serial(static_cast<long>(i + 1));
        // For i = 1 this names position 1, "Anchor", as the issuer of the CA; the anchor itself
        // gets no issuer here.
        if (i > 0) builders[i]->issuer(name(i));
    }
    if (cA) {
        anchor.basicConstraints(true);
        ca.basicConstraints(true);
    }
    // The lists hold the member's address, so assigning a new store to trustPoints_ later needs no
    // change to either list.
    x509_.trustPointList().push_back(&trustPoints_);
    pkix_.trustPointList().push_back(&trustPoints_);
}

const TestKey& TestChain::key(size_t position) {
    // EC keys: cheap to make, also under the sanitizers.
    static const std::array<TestKey, 3> keys = {TestKey::ecP256(), TestKey::ecP256(), TestKey::ecP256()};
    return keys.at(position - 1);
}

TestName TestChain::name(size_t position) {
    static const char* const kNames[] = {"Anchor", "CA", "EE"};
    return TestName{{"O", "Test"}, {"CN", kNames[position - 1]}};
}

NUVASNx509Certificate* TestChain::decode(const Bytes& der) {
    auto certificate = std::make_unique<NUVASNx509Certificate>(0);
    NUVASNUtility::setDEREncoding(NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())), *certificate);
    return certificate.release();
}

std::unique_ptr<NUVASNCertificateContainer> TestChain::container(const std::vector<Bytes>& chain) {
    auto certificates = std::make_unique<NUVASNCertificateContainer>(NUV_OWNING);
    for (const Bytes& der : chain) certificates->push_back(decode(der));
    return certificates;
}

std::vector<TestChain::Bytes> TestChain::der(size_t n) const {
    const CertBuilder* builders[] = {&anchor, &ca, &ee};
    std::vector<Bytes> chain;
    // i = 0 and i = 1 both sign with key 1, the anchor's, and i = 2 signs with key 2, the CA's. n
    // must not exceed 3, the size of the builder table.
    for (size_t i = 0; i < n; ++i) chain.push_back(builders[i]->sign(key(i == 0 ? 1 : i)));
    return chain;
}

NUVVALMethod::X509& TestChain::method() { return kind_ == Kind::PKIX ? pkix_ : x509_; }

std::unique_ptr<NUVNativeValidator> TestChain::validator(const std::vector<Bytes>& anchors) {
    trustPoints_ = NUVMemoryDataSource();
    for (const Bytes& der : anchors)
        trustPoints_.addCertificate(NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())));
    if (kind_ == Kind::PKIX) return std::make_unique<NUVPKIXValidator>(pkix_);
    return std::make_unique<NUVNativeValidator>(x509_);
}

int TestChain::validate(const std::vector<Bytes>& chain) {
    // The temporary container lives until the end of this statement, so the certificates outlast
    // the call that reads them.
    return validator({chain.front()})->validateCertificateChain(*container(chain));
}
