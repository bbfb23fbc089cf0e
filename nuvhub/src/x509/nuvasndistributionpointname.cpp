/*
 * Describes the name of a distribution point as a choice of two forms, told apart by the context
 * tags 0 and 1.
 */
#include "x509/nuvasndistributionpointname.h"

NUVASNDistributionPointName::NUVASNDistributionPointName(NUVASNSecurityType security)
    : NUVASNChoice(security), fullName(security), nameRelativeToCRLIssuer(security) {
    fullName.set_tag(0);
    fullName.set_class(NUVASN_CLASS_CONTEXT);
    nameRelativeToCRLIssuer.set_tag(1);
    nameRelativeToCRLIssuer.set_class(NUVASN_CLASS_CONTEXT);
    register_child(&fullName);
    register_child(&nameRelativeToCRLIssuer);
}
