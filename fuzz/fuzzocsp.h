// The fixed parts of the OCSP response check target: a delegated responder
// of the fixed intermediate, the nonce of the fixed request, and the
// CertID that request asks about (the fixed end entity). Seeds are made
// for them (makeseeds.cpp).
#ifndef FUZZOCSP_H
#define FUZZOCSP_H

#include "support/testder.h"
#include "support/testname.h"

class TestKey;

class FuzzOcsp {
public:
    static const TestDer::Bytes& nonce();
    static const TestKey& responderKey();
    static TestName responderName();
    // Issued by the intermediate for OCSP signing, of responderKey().
    static const TestDer::Bytes& responder();
    static TestDer::Bytes leafCertId();
};

#endif
