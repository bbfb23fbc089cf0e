#include "fuzzocsp.h"

#include "fuzzchain.h"
#include "support/ocspresponsebuilder.h"

namespace {

const char kResponderKey[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgnEPllxaqzQ/qoQYQ\n"
    "rjQ2kjl4gtwhaLmpEEbxdDhg9FShRANCAASHUu2S2qlO2SSRsiBRuldF0c+7Uj4y\n"
    "rIMeJs2I1q6YcN0jdofF170sc8VEgt5/pcT3Jwq2jeyCnvTTqM+2lj39\n"
    "-----END PRIVATE KEY-----\n";

}  // namespace

const TestDer::Bytes& FuzzOcsp::nonce() {
    static const TestDer::Bytes bytes{0x4E, 0x55, 0x56, 0x37, 0x6E, 0x6F, 0x6E, 0x63};
    return bytes;
}

const TestKey& FuzzOcsp::responderKey() {
    static const TestKey key = TestKey::fromPrivateKeyPem(kResponderKey);
    return key;
}

TestName FuzzOcsp::responderName() { return TestName{{"C", "US"}, {"O", "Test Certificates 2011"}, {"CN", "OCSP"}}; }

const TestDer::Bytes& FuzzOcsp::responder() {
    static const TestDer::Bytes der = CertBuilder()
                                          .subject(responderName())
                                          .issuer(FuzzChain::name(FuzzChain::Intermediate))
                                          .serial(40)
                                          .publicKey(responderKey())
                                          .extendedKeyUsage({"OCSPSigning"})
                                          .ocspNoCheck()
                                          .sign(FuzzChain::key(FuzzChain::Intermediate), "SHA256");
    return der;
}

TestDer::Bytes FuzzOcsp::leafCertId() {
    return OcspResponseBuilder::certId(
        FuzzChain::sign(FuzzChain::builder(FuzzChain::Leaf), FuzzChain::Leaf),
        FuzzChain::sign(FuzzChain::builder(FuzzChain::Intermediate), FuzzChain::Intermediate));
}
