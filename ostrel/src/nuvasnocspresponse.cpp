#include "nuvasnocspresponse.h"

#include "nuvasnocspnocheckextension.h"
#include "nuvnativevalidator.h"
#include "nuvocspsignersearch.h"
#include "nuvtracelog.h"
#include "x509/nuvasnoid.h"
#include "x509/nuvasnx509certificate.h"

namespace {

typedef NUVASNSequenceOf<NUVASNObjectID> Purposes;

// True when one purpose of one ExtendedKeyUsage extension of the
// certificate passes `wanted`. An extension whose value does not decode
// is passed over; whether it is critical does not matter.
template <class Wanted>
bool listsPurpose(const NUVASNx509Certificate& certificate, Wanted wanted) {
    const NUVASNx509Extensions* extensions = certificate.extensions();
    if (extensions == nullptr) return false;
    for (unsigned int i = 0; i < extensions->size(); ++i) {
        const NUVASNx509Extension& extension = *extensions->at(i);
        if (!nuvasn_oid_is(extension.extnID, NUVASNOID::VALUE_ExtendedKeyUsage)) continue;
        Purposes purposes(0);
        if (extension.decode_value_into(purposes) != 0) continue;
        for (unsigned int j = 0; j < purposes.size(); ++j)
            if (wanted(*purposes.at(j))) return true;
    }
    return false;
}

bool traceMissingPurpose() {
    NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "OCSP Response missing extended key usage extenstion or is invalid");
    return false;
}

bool isOcspSigning(const NUVASNObjectID& purpose) {
    return nuvasn_oid_is(purpose, NUVASNOID::VALUE_ExtendedKeyUsage_ocspSigning);
}

bool hasNoCheckExtension(const NUVASNx509Certificate& certificate) {
    const NUVASNx509Extensions* extensions = certificate.extensions();
    if (extensions == nullptr) return false;
    for (unsigned int i = 0; i < extensions->size(); ++i) {
        const NUVASNx509Extension& extension = *extensions->at(i);
        if (!nuvasn_oid_is(extension.extnID, NUVASNOID::VALUE_PKIX_AD_OCSP_nocheck)) continue;
        NUVASNOCSPNoCheckExtension value(0);
        if (extension.decode_value_into(value) == 0) return true;
    }
    return false;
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
