// PKIX check objects made straight from test certificates, without a path
// around them, so that a test can run single checks against a chain state
// it sets up itself. The checks read the options of one PKIX validator,
// which a test may change between calls.
//
//   PKIXCheck checks;
//   checks.options().checkSSLExtendedKeyUsage = 1;
//   auto ee = checks.make(CertBuilder().extendedKeyUsage({kClientAuth}));
//   EXPECT_EQ(ee->validateExtendedKeyUsage(), 575063);
#ifndef PKIXCHECK_H
#define PKIXCHECK_H

#include <memory>

#include "nuvpkixvalidator.h"
#include "nuvvalmethod.h"
#include "nuvvalpkixcert.h"
#include "support/certbuilder.h"

class PKIXCheck {
public:
    PKIXCheck();

    // The check object of the certificate, signed by one fixed key.
    std::unique_ptr<NUVValPKIXCert> make(const CertBuilder& builder);
    std::unique_ptr<NUVValPKIXCert> make(const TestDer::Bytes& der);
    // The validator's own method object, the one the checks read.
    NUVVALMethod::OBJECT& options() { return *validator_->getMethod(); }

private:
    NUVVALMethod::PKIX method_;
    std::unique_ptr<NUVPKIXValidator> validator_;
};

#endif
