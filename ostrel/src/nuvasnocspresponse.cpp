#include "nuvasnocspresponse.h"

#include <optional>

#include "nuvasnocspbasicresponse.h"
#include "nuvasnocspnocheckextension.h"
#include "nuvasnocsprequest.h"
#include "nuvasnrequire.h"
#include "nuvnativevalidator.h"
#include "nuvocspsignersearch.h"
#include "nuvtracelog.h"
#include "nuvvalerrors.h"
#include "x509/nuvasnoid.h"
#include "x509/nuvasnx509certificate.h"

namespace {

typedef NUVASNSequenceOf<NUVASNObjectID> Purposes;

// True when `accepts` holds for one of the certificate's extensions of
// this identifier.
template <std::size_t N, class Accepts>
bool anyExtension(const NUVASNx509Certificate& certificate, const unsigned long (&oid)[N], Accepts accepts) {
    const NUVASNx509Extensions* extensions = certificate.extensions();
    if (extensions == nullptr) return false;
    for (unsigned int i = 0; i < extensions->size(); ++i) {
        const NUVASNx509Extension& extension = *extensions->at(i);
        if (nuvasn_oid_is(extension.extnID, oid) && accepts(extension)) return true;
    }
    return false;
}

// True when one purpose of one ExtendedKeyUsage extension of the
// certificate passes `wanted`. An extension whose value does not decode
// is passed over; whether it is critical does not matter.
template <class Wanted>
bool listsPurpose(const NUVASNx509Certificate& certificate, Wanted wanted) {
    return anyExtension(certificate, NUVASNOID::VALUE_ExtendedKeyUsage, [&](const NUVASNx509Extension& extension) {
        Purposes purposes(0);
        if (extension.decode_value_into(purposes) != 0) return false;
        for (unsigned int i = 0; i < purposes.size(); ++i)
            if (wanted(*purposes.at(i))) return true;
        return false;
    });
}

bool traceMissingPurpose() {
    NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "OCSP Response missing extended key usage extenstion or is invalid");
    return false;
}

bool isOcspSigning(const NUVASNObjectID& purpose) {
    return nuvasn_oid_is(purpose, NUVASNOID::VALUE_ExtendedKeyUsage_ocspSigning);
}

// The no-check extension counts only with the NULL it must hold.
bool hasNoCheckExtension(const NUVASNx509Certificate& certificate) {
    return anyExtension(certificate, NUVASNOID::VALUE_PKIX_AD_OCSP_nocheck, [](const NUVASNx509Extension& extension) {
        NUVASNOCSPNoCheckExtension value(0);
        return extension.decode_value_into(value) == 0;
    });
}

// The trace line of each response status that is not successful, by value.
const char* statusText(long status) {
    switch (status) {
    case 1:
        return "OCSP Response Type Indicates: OCSP_malformedRequest";
    case 2:
        return "OCSP Response Type Indicates: OCSP_internalError";
    case 3:
        return "OCSP Response Type Indicates: OCSP_tryLater";
    case 5:
        return "OCSP Response Type Indicates: OCSP_sigRequired";
    case 6:
        return "OCSP Response Type Indicates: OCSP_unauthorized";
    default:
        return nullptr;
    }
}

// The basic response in the octets of the response bytes.
int decodeBasic(const NUVASNOctetString& octets, NUVASNOcspBasicResponse& basic) {
    const unsigned char* bytes = nullptr;
    unsigned int length = 0;
    int rc = octets.get_value(bytes, length);
    if (rc != 0) return rc;
    NUVASNCBuffer cursor(bytes, length);
    rc = basic.read(cursor);
    if (rc == 0 && cursor.length != 0) rc = NUVASN_ERR_TRAILING;
    return rc;
}

int readProducedAt(const NUVASNGeneralizedTime& producedAt) {
    int year, month, day, hour, minute, second, offsetHours, offsetMinutes;
    long fraction;
    return producedAt.get_value(year, month, day, hour, minute, second, fraction, offsetHours, offsetMinutes);
}

bool sameCertId(const NUVASNOcspRequestCertID& answered, const NUVASNOcspRequestCertID& asked) {
    return NUVASNObject::compare(answered.serialNumber, asked.serialNumber) == 0 &&
           NUVASNObject::compare(answered.issuerNameHash, asked.issuerNameHash) == 0 &&
           NUVASNObject::compare(answered.issuerKeyHash, asked.issuerKeyHash) == 0 &&
           NUVASNObjectID::compare(answered.hashAlgorithm.algorithm, asked.hashAlgorithm.algorithm) == 0;
}

bool isStale(const NUVASNOcspSingleResponse& single, const NUVASNGeneralizedTime& now) {
    return single.nextUpdate.is_present() && NUVASNObject::compare(single.nextUpdate.inner, now) < 0;
}

// What one matching answer decides, stale ones taken in the second pass;
// none for a status of no known alternative.
std::optional<int> decision(const NUVASNOcspSingleResponse& single, bool stalePass) {
    switch (single.certStatus.selected()) {
    case NUVASNOcspCertStatusDetail::GOOD:
        return stalePass ? NUVVAL_ERR_OCSP_GOOD_STALE : NUVVAL_OK;
    case NUVASNOcspCertStatusDetail::REVOKED:
        return stalePass ? NUVVAL_ERR_OCSP_REVOKED_STALE : NUVVAL_ERR_REVOKED;
    case NUVASNOcspCertStatusDetail::UNKNOWN:
        NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "NUVVAL_ERR_REVOCATIONSTATUS_UNDETERMINED");
        return NUVVAL_ERR_REVOCATIONSTATUS_UNDETERMINED;
    default:
        return std::nullopt;
    }
}

// One pass over the single responses, in order. The first pass passes
// stale answers over and notes that it saw one; the second takes them.
std::optional<int> matchPass(const NUVASNOcspSingleResponseList& responses, const NUVASNOcspRequestCertID& asked,
                             const NUVASNGeneralizedTime& now, bool stalePass, bool& sawStale) {
    for (unsigned int i = 0; i < responses.size(); ++i) {
        const NUVASNOcspSingleResponse& single = *responses.at(i);
        if (!sameCertId(single.certID, asked)) {
            NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "OCSP Response not matching request");
            continue;
        }
        if (isStale(single, now)) {
            if (!stalePass) {
                sawStale = true;
                continue;
            }
            NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "OCSP Response is stale but using anyway");
        }
        if (const std::optional<int> decided = decision(single, stalePass)) return decided;
    }
    return std::nullopt;
}

// A current answer wins over a stale one wherever it stands.
int matchAnswers(const NUVASNOcspSingleResponseList& responses, const NUVASNOcspRequestCertID& asked) {
    NUVASNOrvelTime clock(0);
    requireASN(clock.set_now());
    NUVASNGeneralizedTime now(0);
    requireASN(clock.get_value(now));
    bool sawStale = false;
    std::optional<int> decided = matchPass(responses, asked, now, false, sawStale);
    if (!decided && sawStale) decided = matchPass(responses, asked, now, true, sawStale);
    return decided.value_or(NUVVAL_ERR_REVOCATIONSTATUS_UNDETERMINED);
}

// The value of the first nonce extension, decoded into `nonce`; 575068
// when there is none.
int findNonce(const NUVASNOcspBasicTBSResponseData& data, NUVASNOctetString& nonce) {
    if (!data.responseExtensions.is_present()) return NUVVAL_ERR_OCSP_NONCE_MISSING;
    const NUVASNx509Extensions& extensions = data.responseExtensions.inner;
    for (unsigned int i = 0; i < extensions.size(); ++i) {
        const NUVASNx509Extension& extension = *extensions.at(i);
        if (nuvasn_oid_is(extension.extnID, NUVASNOID::VALUE_PKIX_AD_OCSP_nonce))
            return extension.decode_value_into(nonce);
    }
    return NUVVAL_ERR_OCSP_NONCE_MISSING;
}

int octetsOf(const NUVASNOctetString& octets, NUVASNCBuffer& view) {
    const unsigned char* bytes = nullptr;
    unsigned int length = 0;
    const int rc = octets.get_value(bytes, length);
    if (rc == 0) view = NUVASNCBuffer(bytes, length);
    return rc;
}

void collect(const NUVDataSourceClones& sources, NUVDataSourceList& set) {
    for (NUVDataSource* source : sources)
        if (set.find(source) == set.end()) set.push_back(source);
}

}  // namespace

NUVASNOcspResponse::NUVASNOcspResponse(NUVASNSecurityType security)
    : NUVASNSequence(security), responseStatus(0), responseBytes(0) {
    responseBytes.set_optional(true);
    register_child(&responseStatus);
    register_child(&responseBytes);
}

NUVASNOcspResponse::~NUVASNOcspResponse() = default;

int NUVASNOcspResponse::validateNotRevoked(const NUVASNOcspRequest& request, const NUVASNx509Certificate&,
                                           const NUVASNx509Certificate& issuer, NUVNativeValidator& validator,
                                           const NUVCPTAlgorithmFactory& factory) const {
    NUV_TRACE_SCOPE("NUVASNOcspResponse::validateNotRevoked");
    int status = 0;
    if (get_responseStatus(status) != 0) return NUVVAL_ERR_OCSP_BAD_RESPONSESTATUS;
    if (status != 0) return NUVVAL_ERR_REVOCATIONSTATUS_UNDETERMINED;
    if (!responseBytes.is_present()) return NUVASN_ERR_NOT_ALLOWED;
    const NUVASNOcspResponseBytes& bytes = responseBytes.inner;
    if (!nuvasn_oid_is(bytes.responseType, NUVASNOID::VALUE_PKIX_AD_OCSP_basic))
        return NUVVAL_ERR_REVOCATIONSTATUS_UNDETERMINED;
    NUVASNOcspBasicResponse basic(0);
    int rc = decodeBasic(bytes.response, basic);
    if (rc == 0) rc = validateBasicResponseVersion(basic);
    if (rc == 0) rc = validateBasicResponseSignature(basic, issuer, validator, factory);
    if (rc != 0) return rc;
    rc = validateBasicResponseNonce(basic, request);
    if (rc != 0 && nonceRequired) return rc;
    rc = readProducedAt(basic.tbsResponseData.producedAt);
    if (rc != 0) return rc;
    const NUVASNOcspRequestItemList& asked = request.tbsRequest.requestList;
    if (asked.size() == 0) return NUVVAL_ERR_REVOCATIONSTATUS_UNDETERMINED;
    return matchAnswers(basic.tbsResponseData.responses, asked.at(0)->reqCert);
}

int NUVASNOcspResponse::get_responseStatus(int& status) const {
    NUV_TRACE_SCOPE("NUVASNOcspResponse::get_responseStatus");
    long value = 0;
    const int rc = responseStatus.get_value(value);
    if (rc != 0) return rc;
    const char* text = statusText(value);
    if (value != 0 && text == nullptr) {
        NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "OCSP Response Type Invalid");
        return NUVASN_ERR_NOT_ALLOWED;
    }
    NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, text);
    status = static_cast<int>(value);
    return 0;
}

int NUVASNOcspResponse::validateBasicResponseVersion(const NUVASNOcspBasicResponse& basic) {
    NUV_TRACE_SCOPE("NUVASNOcspResponse::validateBasicResponseVersion");
    int32_t version = 0;
    return basic.tbsResponseData.version.get_value(version);
}

int NUVASNOcspResponse::validateBasicResponseNonce(const NUVASNOcspBasicResponse& basic,
                                                   const NUVASNOcspRequest& request) {
    NUV_TRACE_SCOPE("NUVASNOcspResponse::validateBasicResponseNonce");
    NUVASNOctetString nonce(0);
    NUVASNCBuffer received;
    NUVASNCBuffer sent;
    int rc = findNonce(basic.tbsResponseData, nonce);
    if (rc == 0) rc = octetsOf(nonce, received);
    if (rc == 0) rc = octetsOf(request.nonce, sent);
    if (rc != 0) return rc;
    if (NUVASNCBuffer::compare(received, sent) == 0) return 0;
    NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "OCSP Response nonce missmatch");
    return NUVVAL_ERR_OCSP_NONCE_MISMATCH;
}

int NUVASNOcspResponse::validateBasicResponseSignature(const NUVASNOcspBasicResponse& basic,
                                                       const NUVASNx509Certificate& issuer,
                                                       NUVNativeValidator& validator,
                                                       const NUVCPTAlgorithmFactory& factory) {
    NUV_TRACE_SCOPE("NUVASNOcspResponse::validateBasicResponseSignature");
    return NUVOcspSignerSearch(basic, issuer, validator, factory).run();
}

bool NUVASNOcspResponse::validateResponderCertExtensions(const NUVASNx509Certificate& certificate) {
    NUV_TRACE_SCOPE("NUVASNOcspResponse::validateResponderCertExtensions");
    const bool allowed = listsPurpose(certificate, [](const NUVASNObjectID& purpose) {
        return isOcspSigning(purpose) || nuvasn_oid_is(purpose, NUVASNOID::VALUE_ExtendedKeyUsage_anyExtendedKeyUsage);
    });
    return allowed || traceMissingPurpose();
}

bool NUVASNOcspResponse::hasOcspSigningPurpose(const NUVASNx509Certificate& certificate) {
    NUV_TRACE_SCOPE("NUVASNOcspResponse::hasOcspSigningPurpose");
    return listsPurpose(certificate, isOcspSigning) || traceMissingPurpose();
}

bool NUVASNOcspResponse::isNoCertCRLChecking(const NUVASNx509Certificate& certificate) {
    NUV_TRACE_SCOPE("NUVASNOcspResponse::isNoCertCRLChecking");
    const bool listed = listsPurpose(certificate, [](const NUVASNObjectID& purpose) {
        return nuvasn_oid_is(purpose, NUVASNOID::VALUE_PKIX_AD_OCSP_nocheck);
    });
    return listed || hasNoCheckExtension(certificate);
}

void NUVASNOcspResponse::collectTrustPointSources(const NUVNativeValidator& validator, NUVDataSourceList& set) {
    collect(validator.getTrustPoints(), set);
}

void NUVASNOcspResponse::collectCertSources(const NUVNativeValidator& validator, NUVDataSourceList& set) {
    collect(validator.getCertDataSources(), set);
}
