// The check of one OCSP response to our request about the test chain's end
// entity, built field by field: the order of the checks, the two matching
// passes over the single responses, stale answers and the nonce.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crypto/nuvcptalgorithmfactory.h"
#include "nuvasnocsprequest.h"
#include "nuvasnocspresponse.h"
#include "nuvnativevalidator.h"
#include "nuvtracescope.h"
#include "nuvvalerrors.h"
#include "support/ocsppki.h"
#include "support/ocspresponsebuilder.h"
#include "support/recordingtrace.h"
#include "support/testasn.h"
#include "support/testchain.h"
#include "sys/nuvsysclock.h"
#include "x509/nuvasnx509certificate.h"

namespace {

using Bytes = TestDer::Bytes;
using D = TestDer;
using P = OcspPki;
using Single = OcspResponseBuilder::Single;
using Answer = OcspResponseBuilder::Status;

// 2030-01-01T00:00:00Z, inside the builders' default validity.
constexpr time_t kNow = 1893456000;
constexpr int kNotAllowed = 0x4E80016;

const char kStale[] = "OCSP Response is stale but using anyway";
const char kNotMatching[] = "OCSP Response not matching request";
const char kMismatch[] = "OCSP Response nonce missmatch";

Single current(Answer answer, const Bytes& certId = P::eeCertId()) { return {certId, answer}; }
Single stale(Answer answer) {
    Single single = current(answer);
    single.nextUpdate = kNow - 1;
    return single;
}

Bytes basicResponse(const Bytes& basic) {
    return D::sequence({D::enumerated(0), D::tlv(D::context(0, true), D::sequence({D::oid("1.3.6.1.5.5.7.48.1.1"),
                                                                                   D::tlv(D::OctetString, basic)}))});
}

// One response to one request, judged by a validator that trusts the
// chain's anchor.
class ResponseCheckTest : public testing::Test {
public:
    void SetUp() override { NUVSysClock::setFixedTime(kNow); }
    void TearDown() override { NUVSysClock::clearFixedTime(); }

    ResponseCheckTest() {
        trust.addCertificate(NUVBuffer(P::der(P::Anchor)).get());
        method.trustPointList().push_back(&trust);
        const std::unique_ptr<NUVASNx509Certificate> ee(TestChain::decode(P::der(P::Ee)));
        NUVASNAlgorithmID sha1(0);
        NUVASNUtility::setDEREncoding(NUVBuffer(D::sequence({D::oid("SHA1")})), sha1);
        request.sendNonce = 1;
        request.generateSingleUnsignedRequest(*ee, *ca, sha1, NUVCPTAlgorithmFactory());
    }

    Bytes nonce() const { return TestAsn::octets(request.nonce); }
    // The response built so far, signed by the CA.
    Bytes signedResponse() const { return builder.sign(P::caKey()); }

    int check(const Bytes& der) {
        NUVNativeValidator validator(method);
        const auto response = TestAsn::decode<NUVASNOcspResponse>(der);
        response->nonceRequired = requireNonce;
        const std::unique_ptr<NUVASNx509Certificate> ee(TestChain::decode(P::der(P::Ee)));
        return response->validateNotRevoked(request, *ee, *ca, validator, NUVCPTAlgorithmFactory());
    }

    RecordingTrace trace{~0u, NUV_TRACE_DIAGNOSTIC};
    NUVMemoryDataSource trust;
    NUVVALMethod::X509 method;
    std::unique_ptr<NUVASNx509Certificate> ca{TestChain::decode(P::der(P::Ca))};
    NUVASNOcspRequest request{0};
    OcspResponseBuilder builder;
    bool requireNonce = false;
};

struct CheckCase {
    const char* name;
    int status;
    // Edits the builder (or the test), or returns whole response bytes.
    std::function<std::optional<Bytes>(ResponseCheckTest&)> response;
    // A trace line the check must write, if any.
    const char* traced = nullptr;
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class Checks : public ResponseCheckTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(Checks, Status) {
    const CheckCase& c = GetParam();
    const std::optional<Bytes> raw = c.response(*this);
    EXPECT_EQ(check(raw ? *raw : signedResponse()), c.status);
    if (c.traced) {
        EXPECT_FALSE(trace.find(NUV_TRACE_DIAGNOSTIC, c.traced).empty()) << c.traced;
    }
}

std::string caseName(const testing::TestParamInfo<CheckCase>& info) { return info.param.name; }

// The builder gets these single responses, in order.
std::function<std::optional<Bytes>(ResponseCheckTest&)> answers(std::vector<Single> singles) {
    return [singles](ResponseCheckTest& t) -> std::optional<Bytes> {
        for (const Single& single : singles) t.builder.add(single);
        return std::nullopt;
    };
}

// The end entity's SHA-1 CertID with its hash algorithm written as `algorithm`.
Bytes relabelled(const Bytes& algorithm) {
    const Bytes certId = P::eeCertId();
    const Bytes sha1 = D::sequence({D::oid("SHA1")});
    // What follows the CertID's two header octets and its algorithm.
    const Bytes rest(certId.begin() + 2 + sha1.size(), certId.end());
    return D::sequence({algorithm, rest});
}

std::function<std::optional<Bytes>(ResponseCheckTest&)> whole(Bytes der) {
    return [der](ResponseCheckTest&) -> std::optional<Bytes> { return der; };
}

std::function<std::optional<Bytes>(ResponseCheckTest&)> withNonce(bool required, bool right) {
    return [required, right](ResponseCheckTest& t) -> std::optional<Bytes> {
        t.requireNonce = required;
        t.builder.add(current(Answer::Good))
            .extensions(OcspResponseBuilder::nonceExtensions(right ? t.nonce() : Bytes(8, 0x5A)));
        return std::nullopt;
    };
}

std::function<std::optional<Bytes>(ResponseCheckTest&)> withoutNonce(bool required) {
    return [required](ResponseCheckTest& t) -> std::optional<Bytes> {
        t.requireNonce = required;
        t.builder.add(current(Answer::Good));
        return std::nullopt;
    };
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Checks,
    testing::Values(
        CheckCase{"Good", 0, answers({current(Answer::Good)})},
        CheckCase{"Revoked", 575032, answers({current(Answer::Revoked)})},
        CheckCase{"Unknown", 575062, answers({current(Answer::Unknown)}), "NUVVAL_ERR_REVOCATIONSTATUS_UNDETERMINED"},
        CheckCase{"StaleGood", 575070, answers({stale(Answer::Good)}), kStale},
        CheckCase{"StaleRevoked", 575071, answers({stale(Answer::Revoked)}), kStale},
        CheckCase{"NextUpdateNowIsCurrent", 0, answers({[] {
                      Single single = current(Answer::Good);
                      single.nextUpdate = kNow;
                      return single;
                  }()})},
        CheckCase{"ThisUpdateInTheFuture", 0, answers({[] {
                      Single single = current(Answer::Good);
                      single.thisUpdate = kNow + 86400;
                      return single;
                  }()})},
        CheckCase{"CurrentGoodBeatsAnEarlierStaleRevoked", 0, answers({stale(Answer::Revoked), current(Answer::Good)})},
        CheckCase{"FirstCurrentDecides", 575062, answers({current(Answer::Unknown), current(Answer::Good)})},
        CheckCase{"FirstStaleDecides", 575070, answers({stale(Answer::Good), stale(Answer::Revoked)})},
        CheckCase{"AnotherSerialOnly", 575062,
                  answers({current(Answer::Good, OcspResponseBuilder::certId(P::der(P::Ca), P::der(P::Anchor)))}),
                  kNotMatching},
        CheckCase{"AnotherSerialThenOurs", 575032,
                  answers({current(Answer::Good, OcspResponseBuilder::certId(P::der(P::Ca), P::der(P::Anchor))),
                           current(Answer::Revoked)})},
        CheckCase{"Md5CertId", 575062, answers({current(Answer::Good, P::eeCertId("MD5"))}), kNotMatching},
        CheckCase{"Sha256CertId", 575062, answers({current(Answer::Good, P::eeCertId("SHA256"))}), kNotMatching},
        CheckCase{"CertIdWithNullParameters", 0,
                  answers({current(Answer::Good, relabelled(D::withNullParameters(D::sequence({D::oid("SHA1")}))))})},
        CheckCase{"Sha1HashesLabelledMd5", 575062,
                  answers({current(Answer::Good, relabelled(D::sequence({D::oid("MD5")})))}), kNotMatching},
        CheckCase{"NoAnswers", 575062, answers({})}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Envelope, Checks,
    testing::Values(
        CheckCase{"MalformedRequest", 575062, whole(OcspResponseBuilder::unsuccessful(1)),
                  "OCSP Response Type Indicates: OCSP_malformedRequest"},
        CheckCase{"InternalError", 575062, whole(OcspResponseBuilder::unsuccessful(2)),
                  "OCSP Response Type Indicates: OCSP_internalError"},
        CheckCase{"TryLater", 575062, whole(OcspResponseBuilder::unsuccessful(3)),
                  "OCSP Response Type Indicates: OCSP_tryLater"},
        CheckCase{"StatusFourIsUndefined", 575065, whole(OcspResponseBuilder::unsuccessful(4)),
                  "OCSP Response Type Invalid"},
        CheckCase{"SigRequired", 575062, whole(OcspResponseBuilder::unsuccessful(5)),
                  "OCSP Response Type Indicates: OCSP_sigRequired"},
        CheckCase{"Unauthorized", 575062, whole(OcspResponseBuilder::unsuccessful(6)),
                  "OCSP Response Type Indicates: OCSP_unauthorized"},
        CheckCase{"StatusSeven", 575065, whole(OcspResponseBuilder::unsuccessful(7)), "OCSP Response Type Invalid"},
        CheckCase{"NegativeStatus", 575065, whole(OcspResponseBuilder::unsuccessful(-1)), "OCSP Response Type Invalid"},
        CheckCase{"SuccessfulWithoutBytes", kNotAllowed, whole(OcspResponseBuilder::unsuccessful(0))},
        CheckCase{"NotABasicResponse", 575062,
                  whole(D::sequence({D::enumerated(0), D::tlv(D::context(0, true),
                                                              D::sequence({D::oid("1.3.6.1.5.5.7.48.1.3"),
                                                                           D::tlv(D::OctetString, {0x05, 0x00})}))}))},
        CheckCase{"BasicResponseOfGarbage", NUVASN_ERR_TAG, whole(basicResponse({0x01, 0x01, 0xFF}))},
        CheckCase{"BasicResponseWithTrailingBytes", NUVASN_ERR_TRAILING,
                  [](ResponseCheckTest& t) -> std::optional<Bytes> {
                      Bytes basic = t.builder.add(current(Answer::Good)).basic(P::caKey());
                      basic.push_back(0x00);
                      return basicResponse(basic);
                  }},
        CheckCase{"VersionTwo", kNotAllowed,
                  [](ResponseCheckTest& t) -> std::
                                               optional<Bytes> {
                                                   t.builder.version(1).add(current(Answer::Good));
                                                   return std::nullopt;
                                               }},
        CheckCase{"VersionOneWrittenOut", 0,
                  [](ResponseCheckTest& t) -> std::
                                               optional<Bytes> {
                                                   t.builder.version(0).add(current(Answer::Good));
                                                   return std::nullopt;
                                               }},
        CheckCase{"SignatureFailsBeforeTheNonce", 575012,
                  [](ResponseCheckTest& t) -> std::
                                               optional<Bytes> {
                                                   t.requireNonce = true;
                                                   return t.builder.add(current(Answer::Good)).sign(P::responderKey());
                                               },
                  "OCSP Response signature check fail"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(Nonce, Checks,
                         testing::Values(CheckCase{"RightAndRequired", 0, withNonce(true, true)},
                                         CheckCase{"WrongAndRequired", 575067, withNonce(true, false), kMismatch},
                                         CheckCase{"WrongNotRequired", 0, withNonce(false, false), kMismatch},
                                         CheckCase{"MissingAndRequired", 575068, withoutNonce(true)},
                                         CheckCase{"MissingNotRequired", 0, withoutNonce(false)}),
                         caseName);

TEST_F(ResponseCheckTest, UnsuccessfulStatusReadsNothingMore) {
    // Status 3 with bytes that are not even a basic response.
    const Bytes der = D::sequence(
        {D::enumerated(3),
         D::tlv(D::context(0, true), D::sequence({D::oid("1.3.6.1.5.5.7.48.1.1"), D::tlv(D::OctetString, {0x01})}))});
    EXPECT_EQ(check(der), 575062);
}

TEST_F(ResponseCheckTest, StatusReadsOnlyTheDefinedValues) {
    for (long value : {0L, 1L, 2L, 3L, 5L, 6L}) {
        const auto response = TestAsn::decode<NUVASNOcspResponse>(OcspResponseBuilder::unsuccessful(value));
        int status = -1;
        EXPECT_EQ(response->get_responseStatus(status), 0);
        EXPECT_EQ(status, value);
    }
    const auto undefined = TestAsn::decode<NUVASNOcspResponse>(OcspResponseBuilder::unsuccessful(4));
    int status = -1;
    EXPECT_EQ(undefined->get_responseStatus(status), kNotAllowed);
    EXPECT_EQ(status, -1);
}

// The first pass traces each answer for another certificate, and the
// second pass, run for the stale answer, traces it again.
TEST_F(ResponseCheckTest, SecondPassWalksTheWholeListAgain) {
    builder.add(current(Answer::Good, OcspResponseBuilder::certId(P::der(P::Ca), P::der(P::Anchor))))
        .add(stale(Answer::Good));
    EXPECT_EQ(check(signedResponse()), 575070);
    EXPECT_EQ(trace.find(NUV_TRACE_DIAGNOSTIC, kNotMatching).size(), 2u);
    EXPECT_EQ(trace.find(NUV_TRACE_DIAGNOSTIC, kStale).size(), 1u);
}

}  // namespace
