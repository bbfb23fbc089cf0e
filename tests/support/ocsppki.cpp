#include "support/ocsppki.h"

#include "support/ocspresponsebuilder.h"
#include "support/testchain.h"

const OcspPki::Bytes& OcspPki::der(Position position) {
    static const std::vector<Bytes> chain = TestChain().der();
    return chain.at(position - 1);
}

const TestKey& OcspPki::caKey() { return TestChain::key(Ca); }

const TestKey& OcspPki::anchorKey() { return TestChain::key(Anchor); }

OcspPki::Bytes OcspPki::eeCertId(const char* digest) { return OcspResponseBuilder::certId(der(Ee), der(Ca), digest); }

const TestKey& OcspPki::responderKey() {
    static const TestKey key = TestKey::ecP256();
    return key;
}

TestName OcspPki::responderName() { return TestName{{"O", "Test"}, {"CN", "Responder"}}; }

CertBuilder OcspPki::delegate(long serial) {
    CertBuilder builder;
    builder.subject(responderName()).issuer(TestChain::name(Ca)).serial(serial).publicKey(responderKey());
    return builder;
}

const TestKey& OcspPki::otherCaKey() {
    static const TestKey key = TestKey::ecP256();
    return key;
}

TestName OcspPki::otherCaName() { return TestName{{"O", "Test"}, {"CN", "Other CA"}}; }

const OcspPki::Bytes& OcspPki::otherCa() {
    static const Bytes der = CertBuilder()
                                 .subject(otherCaName())
                                 .issuer(TestChain::name(Anchor))
                                 .serial(20)
                                 .publicKey(otherCaKey())
                                 .basicConstraints(true)
                                 .sign(anchorKey());
    return der;
}

CertBuilder OcspPki::otherCaResponder(long serial) {
    CertBuilder builder;
    builder.subject(responderName()).issuer(otherCaName()).serial(serial).publicKey(responderKey());
    return builder;
}
