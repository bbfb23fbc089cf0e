// Builds a signed X.509 certificate, field by field, as DER.
//
//   TestKey root = TestKey::ecP256();
//   auto der = CertBuilder().subject({{"CN", "Root"}}).basicConstraints(true)
//                  .keyUsage(CertBuilder::KeyCertSign | CertBuilder::CrlSign)
//                  .subjectKeyId().sign(root);
//
// Defaults: version 3, serial 1, issuer equal to the subject, the default
// validity, and the signing key as the subject key (a self-signed
// certificate). Extensions appear in the order they were added.
#ifndef CERTBUILDER_H
#define CERTBUILDER_H

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/signedbuilder.h"
#include "support/testgeneralname.h"
#include "support/testname.h"

class CertBuilder : public SignedBuilder<CertBuilder> {
public:
    // Key usage bits, by their number in the named bit string.
    enum KeyUsageBit : unsigned {
        DigitalSignature = 1u << 0,
        NonRepudiation = 1u << 1,
        KeyEncipherment = 1u << 2,
        DataEncipherment = 1u << 3,
        KeyAgreement = 1u << 4,
        KeyCertSign = 1u << 5,
        CrlSign = 1u << 6,
        EncipherOnly = 1u << 7,
        DecipherOnly = 1u << 8,
    };

    // One distribution point: a full name (none leaves the field out) and
    // the reasons it serves (a mask of ReasonFlags bits, 1 << n for bit n).
    struct DistributionPoint {
        std::vector<TestGeneralName> fullName = {};
        std::optional<unsigned> reasons = {};
    };

    CertBuilder();

    CertBuilder& serial(long value);
    // The INTEGER's contents octets exactly as given (two's complement; may
    // be negative, zero, over-long or non-minimal).
    CertBuilder& serial(const Bytes& contents);
    // 1 leaves the version field out; n > 1 writes n - 1, so 4 and up give
    // versions that do not exist.
    CertBuilder& version(int version);
    CertBuilder& subject(const TestName& name);
    // The subject Name exactly as encoded, for encodings the name builder
    // would not write (BER strings, say); it replaces subject().
    CertBuilder& rawSubject(const Bytes& name);
    CertBuilder& issuer(const TestName& name);
    CertBuilder& validity(time_t notBefore, time_t notAfter, TimeForm form = TimeForm::Auto);
    // Time elements as encoded, e.g. TestDer::text(TestDer::UtcTime, "491231235959Z").
    CertBuilder& rawValidity(const Bytes& notBefore, const Bytes& notAfter);
    CertBuilder& publicKey(const TestKey& key);
    CertBuilder& publicKeyInfo(const Bytes& subjectPublicKeyInfo);
    CertBuilder& issuerUniqueId(const Bytes& bits, int unusedBits = 0);
    CertBuilder& subjectUniqueId(const Bytes& bits, int unusedBits = 0);

    // pathLen may be negative to build the invalid encoding.
    CertBuilder& basicConstraints(bool ca, std::optional<long> pathLen = {}, bool critical = true);
    // A mask of KeyUsageBit values.
    CertBuilder& keyUsage(unsigned bits, bool critical = true);
    // From the subject key, or explicit bytes.
    CertBuilder& subjectKeyId();
    CertBuilder& subjectKeyId(const Bytes& keyId);
    CertBuilder& subjectAltName(const std::vector<TestGeneralName>& names, bool critical = false);
    CertBuilder& issuerAltName(const std::vector<TestGeneralName>& names, bool critical = false);
    CertBuilder& nameConstraints(const std::vector<TestGeneralName>& permitted,
                                 const std::vector<TestGeneralName>& excluded, bool critical = true);
    CertBuilder& crlDistributionPoints(const std::vector<DistributionPoint>& points, bool critical = false);
    CertBuilder& extendedKeyUsage(const std::vector<std::string>& oids, bool critical = false);
    // Policy identifiers without qualifiers.
    CertBuilder& certificatePolicies(const std::vector<std::string>& oids, bool critical = false);
    // AuthorityInfoAccess: each access method (a name such as "OCSP" or
    // "caIssuers", or a dotted identifier) with its location.
    CertBuilder& authorityInfoAccess(const std::vector<std::pair<std::string, TestGeneralName>>& access);
    // AuthorityInfoAccess naming these OCSP responders by URI.
    CertBuilder& ocspResponders(const std::vector<std::string>& uris);
    // The id-pkix-ocsp-nocheck extension, its value a NULL.
    CertBuilder& ocspNoCheck();

private:
    friend class SignedBuilder<CertBuilder>;
    Bytes toBeSigned(const Bytes& algorithm, const TestKey& issuerKey) const;

    int version_ = 3;
    Bytes serial_;
    TestName subject_;
    Bytes rawSubject_;
    std::optional<TestName> issuer_;
    Bytes notBefore_;
    Bytes notAfter_;
    Bytes subjectPublicKeyInfo_;
    Bytes issuerUniqueId_;
    Bytes subjectUniqueId_;
};

#endif
