// What certificates and CRLs share: an extension list, the authority key
// identifier, and signing. Signing wraps the derived builder's
// toBeSigned(algorithm, issuerKey) as SEQUENCE { tbs, algorithm, BIT STRING }.
#ifndef SIGNEDBUILDER_H
#define SIGNEDBUILDER_H

#include <ctime>
#include <string>

#include <openssl/objects.h>

#include "support/testder.h"
#include "support/testextensions.h"
#include "support/testkey.h"

template <typename Self>
class SignedBuilder {
public:
    using Bytes = TestDer::Bytes;

    // The default validity and update range: 2020-01-01T00:00:00Z to
    // 2049-12-31T23:59:59Z, fixed so that test results do not move with the clock.
    static constexpr time_t kDefaultStart = 1577836800;
    static constexpr time_t kDefaultEnd = 2524607999;

    // Adds an extension whose value is exactly these bytes; the same
    // extension may be added more than once.
    Self& rawExtension(const std::string& oid, bool critical, Bytes der) {
        extensions_.add(oid, critical, std::move(der));
        return self();
    }
    // An authority key identifier derived from the signing key.
    Self& authorityKeyId() {
        extensions_.add(SN_authority_key_identifier, false, [](const TestExtensions::Keys& keys) {
            return TestExtensions::authorityKeyIdentifier(keys.issuerKey.keyIdentifier());
        });
        return self();
    }
    Self& authorityKeyId(const Bytes& keyId) {
        return rawExtension(SN_authority_key_identifier, false, TestExtensions::authorityKeyIdentifier(keyId));
    }

    // The outer signatureAlgorithm written exactly as given, in place of
    // the copy of the one inside the signed part.
    Self& outerAlgorithm(const Bytes& algorithm) {
        outerAlgorithm_ = algorithm;
        return self();
    }

    Bytes sign(const TestKey& issuerKey) const { return sign(issuerKey, issuerKey.defaultDigest()); }
    // digest is an OpenSSL digest name such as "SHA256", or null for Ed25519.
    Bytes sign(const TestKey& issuerKey, const char* digest) const {
        Bytes algorithm = issuerKey.signatureAlgorithm(digest);
        Bytes tbs = static_cast<const Self&>(*this).toBeSigned(algorithm, issuerKey);
        Bytes signature = issuerKey.sign(tbs, digest);
        return TestDer::sequence(
            {tbs, outerAlgorithm_.empty() ? algorithm : outerAlgorithm_, TestDer::bitString(signature, 0)});
    }

protected:
    Self& self() { return static_cast<Self&>(*this); }

    TestExtensions extensions_;
    Bytes outerAlgorithm_;
};

#endif
