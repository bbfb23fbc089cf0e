// Builds an OCSP response, field by field, as DER: what a real responder
// will not produce (other versions, unsuccessful statuses, odd members)
// as well as ordinary answers.
//
//   Bytes response = OcspResponseBuilder()
//                        .byKey(caKey.keyIdentifier())
//                        .add({OcspResponseBuilder::certId(leafDer, caDer)})
//                        .sign(caKey);
//
// Defaults: version left out (v1), the responder named by an empty Name,
// producedAt and thisUpdate at the fixtures' default start, no nextUpdate.
#ifndef OCSPRESPONSEBUILDER_H
#define OCSPRESPONSEBUILDER_H

#include <optional>
#include <vector>

#include "support/signedbuilder.h"
#include "support/testname.h"

class OcspResponseBuilder {
public:
    using Bytes = TestDer::Bytes;
    enum class Status { Good, Revoked, Unknown };

    struct Single {
        Bytes certId;
        Status status = Status::Good;
        // Revoked only: the CRLReason, when there is one.
        std::optional<long> reason = std::nullopt;
        time_t revokedAt = SignedBuilder<OcspResponseBuilder>::kDefaultStart;
        time_t thisUpdate = SignedBuilder<OcspResponseBuilder>::kDefaultStart;
        std::optional<time_t> nextUpdate = std::nullopt;
        // The DER of an Extensions list, or empty for none.
        Bytes extensions = {};
    };

    // The CertID naming the certificate `subject` issued by `issuer`
    // (both DER), its hashes made by OpenSSL with `digest` ("SHA1", "MD5",
    // "SHA256"), the hash algorithm without parameters.
    static Bytes certId(const Bytes& subject, const Bytes& issuer, const char* digest = "SHA1");
    // An OCSPResponse of this status and nothing else, as an unsuccessful
    // response is.
    static Bytes unsuccessful(long status);
    // Extensions holding one nonce extension whose value is `nonce` in an
    // OCTET STRING.
    static Bytes nonceExtensions(const Bytes& nonce);

    // The version field written out, even for v1 (0).
    OcspResponseBuilder& version(long value);
    OcspResponseBuilder& byName(const TestName& name);
    OcspResponseBuilder& byKey(const Bytes& keyHash);
    OcspResponseBuilder& producedAt(time_t when);
    OcspResponseBuilder& add(const Single& single);
    // The DER of the Extensions list of the response data.
    OcspResponseBuilder& extensions(const Bytes& der);
    OcspResponseBuilder& certificate(const Bytes& der);

    // The BasicOCSPResponse signed by `key`.
    Bytes basic(const TestKey& key) const;
    // A successful OCSPResponse carrying basic(key).
    Bytes sign(const TestKey& key) const;

private:
    Bytes responseData() const;

    std::optional<long> version_;
    Bytes responderId_ = TestDer::tlv(TestDer::context(1, true), TestDer::sequence({}));
    time_t producedAt_ = SignedBuilder<OcspResponseBuilder>::kDefaultStart;
    std::vector<Single> responses_;
    Bytes extensions_;
    std::vector<Bytes> certificates_;
};

#endif
