// A chain of three test certificates, trust anchor first, and the means to
// run it through a validator as a caller would: the anchor in a trust-point
// store, the chain in a certificate container.
//
//   TestChain chain;
//   chain.ca.validity(start, end);
//   EXPECT_EQ(chain.validate(), 575018);
//
// The builders start with chained names (Anchor -> CA -> EE), each its own
// subject key, and BasicConstraints cA on the anchor and the CA; a test adds
// to them or overrides a field. Keys are made once for every chain.
#ifndef TESTCHAIN_H
#define TESTCHAIN_H

#include <memory>
#include <vector>

#include "nuvvalmethod.h"
#include "support/certbuilder.h"
#include "val/nuvmemorydatasource.h"

class NUVASNx509Certificate;
class NUVASNCertificateContainer;
class NUVNativeValidator;

class TestChain {
public:
    using Bytes = TestDer::Bytes;
    enum class Kind { Native, PKIX };

    // Without cA the builders carry no extension; with it the anchor and the
    // CA have a critical BasicConstraints cA.
    explicit TestChain(Kind kind = Kind::Native, bool cA = true);

    // The subject key of the certificate at a position (1 is the anchor).
    static const TestKey& key(size_t position);
    static TestName name(size_t position);
    // A new certificate decoded from DER (NUVASNException when it does not decode).
    static NUVASNx509Certificate* decode(const Bytes& der);
    // An owning container of the decoded certificates.
    static std::unique_ptr<NUVASNCertificateContainer> container(const std::vector<Bytes>& chain);

    // The first n certificates, each signed by the key of the one before
    // (the anchor by its own).
    std::vector<Bytes> der(size_t n = 3) const;
    // The method object of the chain's kind: its options apply to the
    // validators made after a change.
    NUVVALMethod::X509& method();
    // A validator of the chain's kind whose trust points are `anchors`.
    std::unique_ptr<NUVNativeValidator> validator(const std::vector<Bytes>& anchors);
    // validateCertificateChain over `chain` (not empty), with its first
    // certificate as the only trust anchor.
    int validate(const std::vector<Bytes>& chain);
    int validate(size_t n = 3) { return validate(der(n)); }

    CertBuilder anchor;
    CertBuilder ca;
    CertBuilder ee;

private:
    Kind kind_;
    NUVVALMethod::X509 x509_;
    NUVVALMethod::PKIX pkix_;
    NUVMemoryDataSource trustPoints_;
};

#endif
