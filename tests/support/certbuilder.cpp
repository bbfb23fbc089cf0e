#include "support/certbuilder.h"

#include <openssl/asn1.h>

namespace {

TestDer::Bytes oidSequence(const std::vector<std::string>& oids) {
    std::vector<TestDer::Bytes> parts;
    for (const std::string& oid : oids) parts.push_back(TestDer::oid(oid));
    return TestDer::sequence(parts);
}

// GeneralSubtrees with the default minimum and no maximum, or nothing when
// the list is empty (the field is OPTIONAL).
TestDer::Bytes subtrees(int tagNumber, const std::vector<TestGeneralName>& names) {
    if (names.empty()) return {};
    std::vector<TestDer::Bytes> parts;
    for (const TestGeneralName& name : names) parts.push_back(TestDer::sequence({name.der()}));
    // The context tag takes the place of the inner SEQUENCE tag (implicit tagging), so the parts
    // are joined without a SEQUENCE header of their own.
    return TestDer::tlv(TestDer::context(tagNumber, true), TestDer::cat(parts));
}

}

// toBeSigned writes serial and validity without checking that they are set, so they need a value
// from the start. Issuer and subject key stay unset here and get their defaults at signing.
CertBuilder::CertBuilder() {
    serial(1);
    validity(kDefaultStart, kDefaultEnd);
}

CertBuilder& CertBuilder::serial(long value) {
    serial_ = TestDer::integer(value);
    return *this;
}

CertBuilder& CertBuilder::serial(const Bytes& contents) {
    // The bytes are not normalised: {0x00, 0x01} becomes 02 02 00 01, a non-minimal 1.
    serial_ = TestDer::tlv(TestDer::Integer, contents);
    return *this;
}

CertBuilder& CertBuilder::version(int version) {
    version_ = version;
    return *this;
}

CertBuilder& CertBuilder::subject(const TestName& name) {
    subject_ = name;
    return *this;
}

CertBuilder& CertBuilder::rawSubject(const Bytes& name) {
    rawSubject_ = name;
    return *this;
}

CertBuilder& CertBuilder::issuer(const TestName& name) {
    issuer_ = name;
    return *this;
}

CertBuilder& CertBuilder::validity(time_t notBefore, time_t notAfter, TimeForm form) {
    return rawValidity(TestDer::time(notBefore, form), TestDer::time(notAfter, form));
}

// Nothing compares the two times, so a period that ends before it starts can be built.
CertBuilder& CertBuilder::rawValidity(const Bytes& notBefore, const Bytes& notAfter) {
    notBefore_ = notBefore;
    notAfter_ = notAfter;
    return *this;
}

CertBuilder& CertBuilder::publicKey(const TestKey& key) { return publicKeyInfo(key.publicKeyDer()); }

// An empty value counts as unset: toBeSigned then uses the signing key instead.
CertBuilder& CertBuilder::publicKeyInfo(const Bytes& subjectPublicKeyInfo) {
    subjectPublicKeyInfo_ = subjectPublicKeyInfo;
    return *this;
}

CertBuilder& CertBuilder::issuerUniqueId(const Bytes& bits, int unusedBits) {
    // Context tag 1 replaces the BIT STRING tag; the subject's identifier differs only in using
    // tag 2.
    issuerUniqueId_ = TestDer::bitString(bits, unusedBits, TestDer::context(1, false));
    return *this;
}

CertBuilder& CertBuilder::subjectUniqueId(const Bytes& bits, int unusedBits) {
    subjectUniqueId_ = TestDer::bitString(bits, unusedBits, TestDer::context(2, false));
    return *this;
}

CertBuilder& CertBuilder::basicConstraints(bool ca, std::optional<long> pathLen, bool critical) {
    std::vector<Bytes> fields;
    // DER omits a field that equals its default, here FALSE, and encodes TRUE as 0xFF. Without a
    // path length, ca = false therefore gives an empty SEQUENCE.
    if (ca) fields.push_back(TestDer::tlv(TestDer::Boolean, {0xFF}));
    if (pathLen) fields.push_back(TestDer::integer(*pathLen));
    return rawExtension(SN_basic_constraints, critical, TestDer::sequence(fields));
}

CertBuilder& CertBuilder::keyUsage(unsigned bits, bool critical) {
    return rawExtension(SN_key_usage, critical, TestDer::namedBits(bits));
}

CertBuilder& CertBuilder::subjectKeyId() {
    // Deferred because the subject key may be set after this call, or be the signing key, which is
    // known only in sign().
    extensions_.add(SN_subject_key_identifier, false, [](const TestExtensions::Keys& keys) {
        return TestDer::tlv(TestDer::OctetString, TestKey::keyIdentifier(keys.subjectPublicKeyInfo));
    });
    return *this;
}

CertBuilder& CertBuilder::subjectKeyId(const Bytes& keyId) {
    return rawExtension(SN_subject_key_identifier, false, TestDer::tlv(TestDer::OctetString, keyId));
}

CertBuilder& CertBuilder::subjectAltName(const std::vector<TestGeneralName>& names, bool critical) {
    return rawExtension(SN_subject_alt_name, critical, TestGeneralName::names(names));
}

CertBuilder& CertBuilder::issuerAltName(const std::vector<TestGeneralName>& names, bool critical) {
    return rawExtension(SN_issuer_alt_name, critical, TestGeneralName::names(names));
}

CertBuilder& CertBuilder::nameConstraints(const std::vector<TestGeneralName>& permitted,
                                          const std::vector<TestGeneralName>& excluded, bool critical) {
    return rawExtension(SN_name_constraints, critical,
                        TestDer::sequence({subtrees(0, permitted), subtrees(1, excluded)}));
}

CertBuilder& CertBuilder::crlDistributionPoints(const std::vector<DistributionPoint>& points, bool critical) {
    std::vector<Bytes> encoded;
    for (const DistributionPoint& point : points) {
        std::vector<Bytes> fields;
        if (!point.fullName.empty())
            fields.push_back(TestDer::tlv(TestDer::context(0, true), TestGeneralName::fullName(point.fullName)));
        if (point.reasons) fields.push_back(TestDer::namedBits(*point.reasons, TestDer::context(1, false)));
        encoded.push_back(TestDer::sequence(fields));
    }
    return rawExtension(SN_crl_distribution_points, critical, TestDer::sequence(encoded));
}

CertBuilder& CertBuilder::extendedKeyUsage(const std::vector<std::string>& oids, bool critical) {
    return rawExtension(SN_ext_key_usage, critical, oidSequence(oids));
}

CertBuilder& CertBuilder::certificatePolicies(const std::vector<std::string>& oids, bool critical) {
    std::vector<Bytes> policies;
    // Each policy is a SEQUENCE of its own around the OID, unlike the flat OID list of
    // extendedKeyUsage.
    for (const std::string& oid : oids) policies.push_back(TestDer::sequence({TestDer::oid(oid)}));
    return rawExtension(SN_certificate_policies, critical, TestDer::sequence(policies));
}

CertBuilder& CertBuilder::authorityInfoAccess(const std::vector<std::pair<std::string, TestGeneralName>>& access) {
    std::vector<Bytes> descriptions;
    for (const auto& [method, location] : access)
        descriptions.push_back(TestDer::sequence({TestDer::oid(method), location.der()}));
    return rawExtension(SN_info_access, false, TestDer::sequence(descriptions));
}

CertBuilder& CertBuilder::ocspResponders(const std::vector<std::string>& uris) {
    std::vector<std::pair<std::string, TestGeneralName>> access;
    for (const std::string& uri : uris) access.emplace_back("OCSP", TestGeneralName::uri(uri));
    return authorityInfoAccess(access);
}

CertBuilder& CertBuilder::ocspNoCheck() {
    return rawExtension(SN_id_pkix_OCSP_noCheck, false, TestDer::tlv(TestDer::Null, {}));
}

CertBuilder::Bytes CertBuilder::toBeSigned(const Bytes& algorithm, const TestKey& issuerKey) const {
    const Bytes spki = subjectPublicKeyInfo_.empty() ? issuerKey.publicKeyDer() : subjectPublicKeyInfo_;
    const Bytes subject = rawSubject_.empty() ? subject_.der() : rawSubject_;
    std::vector<Bytes> fields;
    if (version_ != 1) fields.push_back(TestDer::tlv(TestDer::context(0, true), TestDer::integer(version_ - 1)));
    fields.insert(fields.end(), {serial_, algorithm, issuer_ ? issuer_->der() : subject,
                                 TestDer::sequence({notBefore_, notAfter_}), subject, spki, issuerUniqueId_,
                                 subjectUniqueId_});
    if (!extensions_.empty())
        fields.push_back(TestDer::tlv(TestDer::context(3, true), extensions_.der({spki, issuerKey})));
    return TestDer::sequence(fields);
}
