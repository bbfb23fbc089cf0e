#include "nuvvalpkixvertex.h"

#include "nuvtracelog.h"
#include "nuvvalrecentvalues.h"
#include "nuvvalwrapper.h"
#include "x509/nuvasnoid.h"
#include "x509/nuvasnx509certificate.h"
#include "x509/nuvasnxbasicconstraints.h"

NUVValPKIXVertex::NUVValPKIXVertex(NUVValCert* checkObject, NUVNativeValidator::DNIter* issuers)
    : NUVValVertex(checkObject, issuers) {
    NUV_TRACE_SCOPE("NUVValPKIXVertex::ctor");
}

NUVValPKIXVertex::~NUVValPKIXVertex() { NUV_TRACE_SCOPE("NUVValPKIXVertex::dtor"); }

bool NUVValPKIXVertex::couldBeMyIssuer(const NUVASNx509Certificate& candidate, bool fromTrustPoint) {
    NUV_TRACE_SCOPE("couldBeMyIssuer");
    // The order keeps the key-identifier comparison from ever passing a candidate that is no CA.
    if (isCA(candidate, fromTrustPoint)) return NUVValVertex::couldBeMyIssuer(candidate, fromTrustPoint);
    NUV_TRACE_LINE(NUV_TRACE_DIAGNOSTIC, [&] {
        return NUVString("Found a matching certificate DN: ") + nameText(candidate.subject(), "(Undecipherable)") +
               ", but under PKIX rules, CA's without the CA flag turned on in the BasicConstraints extension "
               "can't be used.";
    });
    return false;
}

// A trust point is configured by hand, so an old certificate there is taken
// as the CA it was meant to be; anywhere else a certificate must say so.
bool NUVValPKIXVertex::isCA(const NUVASNx509Certificate& candidate, bool fromTrustPoint) {
    if (candidate.extensions() == nullptr) {
        if (!fromTrustPoint) return false;
        const int version = candidate.get_version();
        if (version < 0) NUV_THROW(NUVASNException, NUVASN_ERR_RANGE, "");
        return version == 0 || version == 1;
    }
    const NUVASNx509Extension* basic = firstExtension(candidate, NUVASNOID::VALUE_BasicConstraints,
                                                      NUVASN_OID_COUNT(NUVASNOID::VALUE_BasicConstraints));
    if (basic == nullptr) return false;
    bool ca = false;
    const int rc = readCA(*basic, ca);
    if (rc != 0) traceUnreadable(rc);
    return rc == 0 && ca;
}

// A check object of the same certificate may have decoded these bytes on
// this thread already; a value kept from that decode reads as the decode
// here would.
int NUVValPKIXVertex::readCA(const NUVASNx509Extension& basic, bool& ca) {
    if (const auto kept = NUVValRecentValues::kept(newExtensionValue<NUVASNXBasicConstraints>, basic))
        return static_cast<const NUVASNXBasicConstraints&>(*kept).cA.get_value(ca);
    NUVASNXBasicConstraints constraints(0);
    int rc = decodeValue(basic, constraints);
    if (rc == 0) rc = constraints.cA.get_value(ca);
    return rc;
}
