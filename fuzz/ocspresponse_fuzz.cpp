// An OCSP response from untrusted bytes: the decode, the basic response
// decoded from its octets, and every field that checking a response and
// searching for its signer read: the versions, the responder's name or key
// hash, each single response's CertID, status and times, the nonce and
// other extensions, and the certificates sent with their no-check values.
// A copy of either response must be what the decoder made.
#include <cstddef>
#include <cstdint>

#include "fuzzcodec.h"
#include "fuzznames.h"
#include "nuvasnocspbasicresponse.h"
#include "nuvasnocspnocheckextension.h"
#include "nuvasnocspresponse.h"
#include "x509/nuvasnoid.h"

namespace {

void readOctets(const NUVASNOctetString& octets) {
    const unsigned char* bytes = nullptr;
    unsigned int length = 0;
    octets.get_value(bytes, length);
}

void readTime(const NUVASNTime& time) {
    long seconds = 0;
    time.get_value(seconds);
}

void exerciseExtensions(const NUVASNx509Extensions& extensions) {
    for (unsigned int i = 0; i < extensions.size(); ++i) {
        const NUVASNx509Extension& extension = *extensions.at(i);
        extension.is_critical();
        readOctets(extension.extnValue);
        if (!nuvasn_oid_is(extension.extnID, NUVASNOID::VALUE_PKIX_AD_OCSP_nocheck)) continue;
        NUVASNOCSPNoCheckExtension noCheck(0);
        extension.decode_value_into(noCheck);
    }
}

void exerciseSingle(const NUVASNOcspSingleResponse& single) {
    const NUVASNOcspRequestCertID& certId = single.certID;
    readOctets(certId.issuerNameHash);
    readOctets(certId.issuerKeyHash);
    const unsigned char* serial = nullptr;
    unsigned int serialLength = 0;
    certId.serialNumber.get_value(serial, serialLength);
    const int status = single.certStatus.selected();
    FuzzCodec::require(status >= NUVASNOcspCertStatusDetail::GOOD && status <= NUVASNOcspCertStatusDetail::UNKNOWN,
                       "a decoded certificate status is one of the three");
    if (status == NUVASNOcspCertStatusDetail::REVOKED) {
        const NUVASNOcspRevokedInfo& revoked = single.certStatus.revoked.inner;
        readTime(revoked.revocationTime);
        long reason = 0;
        if (revoked.revocationReason.is_present()) revoked.revocationReason.inner.get_value(reason);
    }
    readTime(single.thisUpdate);
    if (single.nextUpdate.is_present()) readTime(single.nextUpdate.inner);
    if (single.singleExtensions.is_present()) exerciseExtensions(single.singleExtensions.inner);
}

void exerciseBasic(const NUVASNOcspBasicResponse& basic) {
    const NUVASNOcspBasicTBSResponseData& data = basic.tbsResponseData;
    int32_t version = 0;
    data.version.get_value(version);
    const NUVASNOcspResponderID& responder = data.responderID;
    FuzzCodec::require(responder.byName.is_present() != responder.byKey.is_present(),
                       "a responder is named by exactly one of name and key");
    if (responder.byName.is_present()) FuzzNames::exercise(responder.byName.inner);
    if (responder.byKey.is_present()) readOctets(responder.byKey.inner);
    readTime(data.producedAt);
    for (unsigned int i = 0; i < data.responses.size(); ++i) exerciseSingle(*data.responses.at(i));
    if (data.responseExtensions.is_present()) exerciseExtensions(data.responseExtensions.inner);
    if (!basic.certs.is_present()) return;
    for (unsigned int i = 0; i < basic.certs.inner.size(); ++i) {
        const NUVASNx509Certificate& certificate = *basic.certs.inner.at(i);
        FuzzNames::exercise(certificate.subject());
        if (const NUVASNx509Extensions* extensions = certificate.extensions()) exerciseExtensions(*extensions);
    }
}

template <class T>
void requireCopies(T& decoded) {
    T copy(0);
    FuzzCodec::require(copy.copy_value(decoded) == 0, "a response copies into its own class");
    FuzzCodec::requireSameValue(decoded, copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NUVASNOcspResponse response(0);
    if (!FuzzCodec::decode(data, size, response)) return 0;
    FuzzCodec::exercise(response);
    long status = 0;
    response.responseStatus.get_value(status);
    requireCopies(response);
    if (!response.responseBytes.is_present()) return 0;
    const unsigned char* octets = nullptr;
    unsigned int length = 0;
    if (response.responseBytes.inner.response.get_value(octets, length) != 0) return 0;
    NUVASNOcspBasicResponse basic(0);
    if (!FuzzCodec::decode(octets, length, basic)) return 0;
    FuzzCodec::exercise(basic);
    exerciseBasic(basic);
    requireCopies(basic);
    return 0;
}
