// OCSP responses: what openssl's responder answers to our requests decodes
// into the response structures and encodes back to the same bytes; what it
// cannot be made to answer is built by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "crypto/nuvcptalgorithmfactory.h"
#include "nuvasnocspbasicresponse.h"
#include "nuvasnocspnocheckextension.h"
#include "nuvasnocsprequest.h"
#include "nuvasnocspresponse.h"
#include "nuvasnutility.h"
#include "nuvexception.h"
#include "support/certbuilder.h"
#include "support/ocspresponsebuilder.h"
#include "support/opensslocsp.h"
#include "support/testasn.h"
#include "support/testchain.h"
#include "x509/nuvasnoid.h"

namespace {

using Bytes = TestDer::Bytes;
using D = TestDer;
using Status = NUVASNOcspCertStatusDetail::Status;

const TestName kCaName{{"CN", "OCSP Test CA"}};
const TestName kResponderName{{"CN", "OCSP Responder"}};
constexpr time_t kRevokedAt = 1704067200;  // 2024-01-01

// A CertID of made-up hashes, for responses built by hand.
const Bytes kCertId = D::sequence({D::sequence({D::oid("SHA1")}), D::tlv(D::OctetString, Bytes(20, 1)),
                                   D::tlv(D::OctetString, Bytes(20, 2)), D::integer(5)});

enum Serial : long { kGood = 0x10, kRevokedWithReason = 0x11, kRevokedNoReason = 0x12, kUnknown = 0x13 };

Bytes bytesOf(const NUVASNCBuffer& view) { return Bytes(view.data, view.data + view.length); }
// The encoding made from the members alone, every cached one dropped.
Bytes freshDerOf(NUVASNObject& object) {
    object.invalidate_encoding();
    return TestAsn::der(object);
}

// The basic response inside a successful response.
std::unique_ptr<NUVASNOcspBasicResponse> basicOf(const NUVASNOcspResponse& response) {
    EXPECT_TRUE(response.responseBytes.is_present());
    const NUVASNOcspResponseBytes& bytes = response.responseBytes.inner;
    EXPECT_TRUE(nuvasn_oid_is(bytes.responseType, NUVASNOID::VALUE_PKIX_AD_OCSP_basic));
    return TestAsn::decode<NUVASNOcspBasicResponse>(TestAsn::octets(bytes.response));
}

// Every shorter prefix of `der` is refused with an ASN.1 exception.
template <class T>
void expectPrefixesRefused(const Bytes& der) {
    for (size_t length = 0; length < der.size(); ++length) {
        T object(0);
        EXPECT_THROW(NUVASNUtility::setDEREncoding(NUVASNCBuffer(der.data(), uint32_t(length)), object),
                     NUVASNException)
            << "prefix of " << length << " bytes";
    }
}

// A CA, a delegated responder it certified, and leaves of the serials
// above, answered by openssl from one index.
class OcspResponses : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        caKey_ = new TestKey(TestKey::ecP256());
        responderKey_ = new TestKey(TestKey::ecP256());
        caDer_ = new Bytes(CertBuilder().subject(kCaName).basicConstraints(true).sign(*caKey_));
        responderDer_ = new Bytes(CertBuilder()
                                      .subject(kResponderName)
                                      .issuer(kCaName)
                                      .serial(2)
                                      .publicKey(*responderKey_)
                                      .extendedKeyUsage({"OCSPSigning"})
                                      .sign(*caKey_));
    }
    static void TearDownTestSuite() {
        delete caKey_;
        delete responderKey_;
        delete caDer_;
        delete responderDer_;
    }
    void SetUp() override {
        if (!OpensslOcsp::available()) GTEST_SKIP() << "the openssl command is not available";
    }

    static Bytes leaf(long serial) {
        return CertBuilder()
            .subject({{"CN", "Leaf " + std::to_string(serial)}})
            .issuer(kCaName)
            .serial(serial)
            .publicKey(*responderKey_)
            .sign(*caKey_);
    }

    static std::unique_ptr<OpensslOcsp> responder(bool delegated) {
        auto ocsp = std::make_unique<OpensslOcsp>(*caDer_, *caKey_);
        if (delegated) ocsp->signer(*responderDer_, *responderKey_);
        ocsp->add({kGood})
            .add({kRevokedWithReason, OpensslOcsp::Revoked, kRevokedAt, "keyCompromise"})
            .add({kRevokedNoReason, OpensslOcsp::Revoked, kRevokedAt});
        return ocsp;
    }

    // Our request for the leaf of that serial.
    static std::unique_ptr<NUVASNOcspRequest> request(long serial, bool sendNonce) {
        const std::unique_ptr<NUVASNx509Certificate> subject(TestChain::decode(leaf(serial)));
        const std::unique_ptr<NUVASNx509Certificate> issuer(TestChain::decode(*caDer_));
        NUVASNAlgorithmID sha1(0);
        NUVASNUtility::setDEREncoding(NUVBuffer(D::sequence({D::oid("SHA1")})), sha1);
        auto made = std::make_unique<NUVASNOcspRequest>(0);
        made->sendNonce = sendNonce;
        made->generateSingleUnsignedRequest(*subject, *issuer, sha1, NUVCPTAlgorithmFactory());
        return made;
    }

    static TestKey* caKey_;
    static TestKey* responderKey_;
    static Bytes* caDer_;
    static Bytes* responderDer_;
};

TestKey* OcspResponses::caKey_ = nullptr;
TestKey* OcspResponses::responderKey_ = nullptr;
Bytes* OcspResponses::caDer_ = nullptr;
Bytes* OcspResponses::responderDer_ = nullptr;

struct ResponseCase {
    const char* label;
    long serial;
    bool delegated;
    bool sendNonce;
    std::vector<std::string> options;
    Status status;
    bool reason;
    bool byKey;
    bool nextUpdate;
    bool certs;
};

TEST_F(OcspResponses, DecodeAndEncodeBackToTheSameBytes) {
    const std::vector<ResponseCase> cases = {
        {"good, by name", kGood, false, true, {}, Status::GOOD, false, false, false, true},
        {"revoked with reason, by key, next update", kRevokedWithReason, false, true,
         {"-resp_key_id", "-ndays", "1"}, Status::REVOKED, true, true, true, true},
        {"revoked without reason, no certificates, no nonce", kRevokedNoReason, false, false,
         {"-resp_no_certs"}, Status::REVOKED, false, false, false, false},
        {"unknown", kUnknown, false, true, {}, Status::UNKNOWN, false, false, false, true},
        {"good, delegated responder by key", kGood, true, true, {"-resp_key_id"}, Status::GOOD, false, true, false,
         true},
        {"revoked, delegated responder by name", kRevokedWithReason, true, false, {}, Status::REVOKED, true, false,
         false, true},
    };
    for (const ResponseCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto ask = request(c.serial, c.sendNonce);
        const Bytes der = responder(c.delegated)->respond(TestAsn::der(*ask), c.options);
        const auto response = TestAsn::decode<NUVASNOcspResponse>(der);
        long status = -1;
        ASSERT_EQ(response->responseStatus.get_value(status), 0);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(response->nonceRequired, 0);
        const auto basic = basicOf(*response);
        const NUVASNOcspBasicTBSResponseData& data = basic->tbsResponseData;

        int32_t version = -1;
        EXPECT_EQ(data.version.get_value(version), 0);
        EXPECT_EQ(version, 0);
        const TestKey& signerKey = c.delegated ? *responderKey_ : *caKey_;
        const TestName& signerName = c.delegated ? kResponderName : kCaName;
        ASSERT_EQ(data.responderID.selected(),
                  c.byKey ? NUVASNOcspResponderID::BY_KEY : NUVASNOcspResponderID::BY_NAME);
        EXPECT_NE(data.responderID.byKey.is_present(), data.responderID.byName.is_present());
        if (c.byKey)
            EXPECT_EQ(TestAsn::octets(data.responderID.byKey.inner), signerKey.keyIdentifier());
        else
            EXPECT_EQ(TestAsn::der(data.responderID.byName.inner), signerName.der());

        ASSERT_EQ(data.responses.size(), 1u);
        const NUVASNOcspSingleResponse& single = *data.responses.at(0);
        EXPECT_EQ(TestAsn::der(single.certID), TestAsn::der(ask->tbsRequest.requestList.at(0)->reqCert));
        ASSERT_EQ(single.certStatus.selected(), c.status);
        if (c.status == Status::REVOKED) {
            const auto& reason = single.certStatus.revoked.inner.revocationReason;
            ASSERT_EQ(reason.is_present(), c.reason);
            long value = 1;
            if (c.reason) {
                EXPECT_EQ(reason.inner.get_value(value), 0);
            }
            EXPECT_EQ(value, 1);
        }
        EXPECT_EQ(single.nextUpdate.is_present(), c.nextUpdate);
        EXPECT_FALSE(single.singleExtensions.is_present());

        ASSERT_EQ(basic->certs.is_present(), c.certs);
        if (c.certs) {
            ASSERT_EQ(basic->certs.inner.size(), 1u);
            EXPECT_EQ(TestAsn::der(*basic->certs.inner.at(0)), c.delegated ? *responderDer_ : *caDer_);
        }
        ASSERT_EQ(data.responseExtensions.is_present(), c.sendNonce);
        if (c.sendNonce) {
            const NUVASNx509Extension& nonce = *data.responseExtensions.inner.at(0);
            EXPECT_TRUE(nuvasn_oid_is(nonce.extnID, NUVASNOID::VALUE_PKIX_AD_OCSP_nonce));
            EXPECT_EQ(TestAsn::octets(nonce.extnValue), bytesOf(ask->nonce.get_encoding()));
        }

        EXPECT_EQ(TestAsn::der(*response), der);
        EXPECT_EQ(freshDerOf(*response), der);
        EXPECT_EQ(freshDerOf(*basic), TestAsn::octets(response->responseBytes.inner.response));
    }
}

TEST_F(OcspResponses, TruncatedResponsesAreRefused) {
    const Bytes der = responder(true)->respond(TestAsn::der(*request(kRevokedWithReason, true)), {"-ndays", "1"});
    expectPrefixesRefused<NUVASNOcspResponse>(der);
    const auto response = TestAsn::decode<NUVASNOcspResponse>(der);
    expectPrefixesRefused<NUVASNOcspBasicResponse>(TestAsn::octets(response->responseBytes.inner.response));
}

TEST(OcspResponseStructures, UnsuccessfulResponseCarriesOnlyItsStatus) {
    const auto response = TestAsn::decode<NUVASNOcspResponse>(OcspResponseBuilder::unsuccessful(3));
    long status = -1;
    ASSERT_EQ(response->responseStatus.get_value(status), 0);
    EXPECT_EQ(status, 3);
    EXPECT_FALSE(response->responseBytes.is_present());
}

// What openssl's responder does not write: a version other than v1, and
// extensions of a single response.
TEST(OcspResponseStructures, OtherVersionsDecodeButDoNotRead) {
    const TestKey key = TestKey::ecP256();
    const Bytes unknownExtension =
        D::sequence({D::sequence({D::oid("1.2.3.4"), D::tlv(D::OctetString, {0x05, 0x00})})});
    const Bytes der = OcspResponseBuilder()
                          .version(1)
                          .byKey(key.keyIdentifier())
                          .add({.certId = kCertId, .extensions = unknownExtension})
                          .basic(key);
    const auto basic = TestAsn::decode<NUVASNOcspBasicResponse>(der);
    int32_t version = 7;
    EXPECT_EQ(basic->tbsResponseData.version.get_value(version), NUVASN_ERR_NOT_ALLOWED);
    EXPECT_EQ(version, 7);
    EXPECT_TRUE(basic->tbsResponseData.responses.at(0)->singleExtensions.is_present());
    EXPECT_EQ(freshDerOf(*basic), der);
}

// Tags that are no alternative of a CHOICE, or not the type inside an
// explicit tag, and contents a NULL cannot have.
TEST(OcspResponseStructures, WrongTagsAreRefused) {
    const Bytes thisUpdate = D::time(kRevokedAt, TimeForm::Generalized);
    auto single = [&](const Bytes& status) { return D::sequence({kCertId, status, thisUpdate}); };
    ASSERT_NO_THROW(TestAsn::decode<NUVASNOcspSingleResponse>(single({0x80, 0x00})));
    for (const Bytes& status : {Bytes{0x83, 0x00}, Bytes{0x80, 0x01, 0x00}, Bytes{0xA0, 0x00}, Bytes{0x05, 0x00},
                                D::tlv(D::context(1, false), thisUpdate)}) {
        EXPECT_THROW(TestAsn::decode<NUVASNOcspSingleResponse>(single(status)), NUVASNException)
            << TestAsn::hex(status);
    }
    for (const Bytes& responder : {D::tlv(D::context(1, true), D::tlv(D::OctetString, Bytes(20, 3))),
                                   D::tlv(D::context(2, true), D::sequence({})),
                                   D::tlv(D::context(3, true), D::tlv(D::OctetString, Bytes(20, 3)))}) {
        EXPECT_THROW(TestAsn::decode<NUVASNOcspResponderID>(responder), NUVASNException);
    }
}

TEST(OcspResponseStructures, NoCheckExtensionValueIsANull) {
    struct Case {
        Bytes value;
        bool reads;
    };
    for (const Case& c : std::vector<Case>{{{0x05, 0x00}, true}, {{}, false}, {{0x04, 0x00}, false},
                                           {{0x05, 0x01, 0x00}, false}, {{0x05, 0x00, 0x00}, false}}) {
        const auto extension = TestAsn::decode<NUVASNx509Extension>(
            D::sequence({D::oid("1.3.6.1.5.5.7.48.1.5"), D::tlv(D::OctetString, c.value)}));
        NUVASNOCSPNoCheckExtension noCheck(0);
        EXPECT_EQ(extension->decode_value_into(noCheck) == 0, c.reads) << c.value.size() << " bytes";
    }
}

}  // namespace
