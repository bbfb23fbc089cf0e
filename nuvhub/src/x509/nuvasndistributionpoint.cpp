/*
 * Describes a CRL distribution point as a sequence of three members that may each be absent; the
 * context tags tell the decoder which ones it has met.
 */
#include "x509/nuvasndistributionpoint.h"

NUVASNDistributionPoint::NUVASNDistributionPoint(NUVASNSecurityType security)
    : NUVASNSequence(security), distributionPoint(security), reasons(security), cRLIssuer(security) {
    distributionPoint.set_optional(true);
    reasons.set_tag(1);
    reasons.set_class(NUVASN_CLASS_CONTEXT);
    reasons.set_optional(true);
    cRLIssuer.set_tag(2);
    cRLIssuer.set_class(NUVASN_CLASS_CONTEXT);
    cRLIssuer.set_optional(true);
    register_child(&distributionPoint);
    register_child(&reasons);
    register_child(&cRLIssuer);
}
