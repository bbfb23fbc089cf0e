/*
 * Decodes a test certificate and wraps it in a check object tied to the validator held here. That
 * object gets a plain pointer to the validator, so keep the PKIXCheck alive while using it.
 */
#include "support/pkixcheck.h"

#include <stdexcept>

#include "x509/nuvasnx509certificate.h"

PKIXCheck::PKIXCheck() : validator_(std::make_unique<NUVPKIXValidator>(method_)) {}

std::unique_ptr<NUVValPKIXCert> PKIXCheck::make(const CertBuilder& builder) {
    // Created on first use and shared by all instances.
    static const TestKey key = TestKey::ecP256();
    return make(builder.sign(key));
}

std::unique_ptr<NUVValPKIXCert> PKIXCheck::make(const TestDer::Bytes& der) {
    auto certificate = std::make_unique<NUVASNx509Certificate>(0);
    NUVASNCBuffer cursor(der.data(), static_cast<uint32_t>(der.size()));
    if (certificate->read(cursor) != 0) throw std::runtime_error("test certificate does not decode");
    return std::make_unique<NUVValPKIXCert>(certificate.release(), validator_.get());
}
