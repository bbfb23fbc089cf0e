#include "support/ocspresponsebuilder.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace {

using Bytes = TestDer::Bytes;
using D = TestDer;

const char* const kNonce = "1.3.6.1.5.5.7.48.1.2";
const char* const kBasic = "1.3.6.1.5.5.7.48.1.1";

Bytes digestOf(const char* digest, const unsigned char* data, size_t length) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    D::check(EVP_Digest(data, length, out, &size, EVP_get_digestbyname(digest), nullptr) == 1, digest);
    return Bytes(out, out + size);
}

OsslPtr<X509, X509_free> decodeCertificate(const Bytes& der) {
    const unsigned char* cursor = der.data();
    OsslPtr<X509, X509_free> certificate(d2i_X509(nullptr, &cursor, static_cast<long>(der.size())));
    D::check(certificate != nullptr, "certificate");
    return certificate;
}

// [n] EXPLICIT around an element.
Bytes explicitTag(int number, const Bytes& element) { return D::tlv(D::context(number, true), element); }

// The element with its identifier octet replaced: [n] IMPLICIT.
Bytes implicitTag(int number, Bytes element) {
    element.at(0) = static_cast<unsigned char>((element.at(0) & 0x20) | D::context(number, false));
    return element;
}

Bytes certStatus(const OcspResponseBuilder::Single& single) {
    switch (single.status) {
    case OcspResponseBuilder::Status::Good:
        return D::tlv(D::context(0, false), {});
    case OcspResponseBuilder::Status::Unknown:
        return D::tlv(D::context(2, false), {});
    case OcspResponseBuilder::Status::Revoked:
        break;
    }
    Bytes info = D::time(single.revokedAt, TimeForm::Generalized);
    if (single.reason) info = D::cat({info, explicitTag(0, D::enumerated(*single.reason))});
    return implicitTag(1, D::sequence({info}));
}

Bytes singleResponse(const OcspResponseBuilder::Single& single) {
    Bytes fields = D::cat({single.certId, certStatus(single), D::time(single.thisUpdate, TimeForm::Generalized)});
    if (single.nextUpdate)
        fields = D::cat({fields, explicitTag(0, D::time(*single.nextUpdate, TimeForm::Generalized))});
    if (!single.extensions.empty()) fields = D::cat({fields, explicitTag(1, single.extensions)});
    return D::tlv(D::Sequence, fields);
}

}  // namespace

Bytes OcspResponseBuilder::certId(const Bytes& subject, const Bytes& issuer, const char* digest) {
    const auto leaf = decodeCertificate(subject);
    const auto ca = decodeCertificate(issuer);
    const Bytes issuerName = D::encode(i2d_X509_NAME, X509_get_issuer_name(leaf.get()));
    const ASN1_BIT_STRING* key = X509_get0_pubkey_bitstr(ca.get());
    const ASN1_INTEGER* serial = X509_get0_serialNumber(leaf.get());
    return D::sequence({D::sequence({D::oid(digest)}),
                        D::tlv(D::OctetString, digestOf(digest, issuerName.data(), issuerName.size())),
                        D::tlv(D::OctetString, digestOf(digest, key->data, static_cast<size_t>(key->length))),
                        D::encode(i2d_ASN1_INTEGER, const_cast<ASN1_INTEGER*>(serial))});
}

Bytes OcspResponseBuilder::unsuccessful(long status) { return D::sequence({D::enumerated(status)}); }

Bytes OcspResponseBuilder::nonceExtensions(const Bytes& nonce) {
    const Bytes value = D::tlv(D::OctetString, nonce);
    return D::sequence({D::sequence({D::oid(kNonce), D::tlv(D::OctetString, value)})});
}

OcspResponseBuilder& OcspResponseBuilder::version(long value) {
    version_ = value;
    return *this;
}

OcspResponseBuilder& OcspResponseBuilder::byName(const TestName& name) {
    responderId_ = explicitTag(1, name.der());
    return *this;
}

OcspResponseBuilder& OcspResponseBuilder::byKey(const Bytes& keyHash) {
    responderId_ = explicitTag(2, D::tlv(D::OctetString, keyHash));
    return *this;
}

OcspResponseBuilder& OcspResponseBuilder::producedAt(time_t when) {
    producedAt_ = when;
    return *this;
}

OcspResponseBuilder& OcspResponseBuilder::add(const Single& single) {
    responses_.push_back(single);
    return *this;
}

OcspResponseBuilder& OcspResponseBuilder::extensions(const Bytes& der) {
    extensions_ = der;
    return *this;
}

OcspResponseBuilder& OcspResponseBuilder::certificate(const Bytes& der) {
    certificates_.push_back(der);
    return *this;
}

Bytes OcspResponseBuilder::responseData() const {
    Bytes responses;
    for (const Single& single : responses_) responses = D::cat({responses, singleResponse(single)});
    Bytes fields;
    if (version_) fields = explicitTag(0, D::integer(*version_));
    fields = D::cat(
        {fields, responderId_, D::time(producedAt_, TimeForm::Generalized), D::tlv(D::Sequence, responses)});
    if (!extensions_.empty()) fields = D::cat({fields, explicitTag(1, extensions_)});
    return D::tlv(D::Sequence, fields);
}

Bytes OcspResponseBuilder::basic(const TestKey& key) const {
    const Bytes data = responseData();
    const char* digest = key.defaultDigest();
    Bytes fields = D::cat({data, key.signatureAlgorithm(digest), D::bitString(key.sign(data, digest), 0)});
    if (!certificates_.empty()) fields = D::cat({fields, explicitTag(0, D::sequence(certificates_))});
    return D::tlv(D::Sequence, fields);
}

Bytes OcspResponseBuilder::sign(const TestKey& key) const {
    const Bytes bytes = D::sequence({D::oid(kBasic), D::tlv(D::OctetString, basic(key))});
    return D::sequence({D::enumerated(0), explicitTag(0, bytes)});
}
