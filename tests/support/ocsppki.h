// The certificates of the OCSP tests: the test chain's anchor, CA and end
// entity (TestChain), responders the CA delegates to, and a second CA under
// the same anchor with a responder of its own. Keys are made once.
//
//   Bytes responder = OcspPki::delegate(10).extendedKeyUsage({"OCSPSigning"}).sign(OcspPki::caKey());
//   Bytes response = OcspResponseBuilder().byName(OcspPki::responderName())
//                        .add({OcspPki::eeCertId()}).certificate(responder).sign(OcspPki::responderKey());
#ifndef OCSPPKI_H
#define OCSPPKI_H

#include "support/certbuilder.h"

class OcspPki {
public:
    using Bytes = TestDer::Bytes;
    enum Position : size_t { Anchor = 1, Ca = 2, Ee = 3 };

    // The serial of the end entity.
    static constexpr long kEeSerial = 3;

    // The chain's certificates, as TestChain makes them by default.
    static const Bytes& der(Position position);
    static const TestKey& caKey();
    static const TestKey& anchorKey();
    // The CertID of the end entity issued by the CA, with this digest.
    static Bytes eeCertId(const char* digest = "SHA1");

    static const TestKey& responderKey();
    static TestName responderName();
    // A responder certificate of `responderKey` issued by the CA (to be
    // signed with caKey()), with no extensions yet.
    static CertBuilder delegate(long serial);

    // A second CA under the anchor, and a responder certificate issued by
    // it (to be signed with otherCaKey()).
    static const TestKey& otherCaKey();
    static TestName otherCaName();
    static const Bytes& otherCa();
    static CertBuilder otherCaResponder(long serial);
};

#endif
