/*
 * Sets up a sequence of six members that can each be left out: four flags through a default of
 * false, the other two by being optional.
 */
#include "x509/nuvasnxissuingdistributionpoint.h"

namespace {
// Puts a context tag in place of the flag's own BOOLEAN tag; without distinct tags a lone flag
// could be any of the four.
void implicit_flag(NUVASNBoolean& flag, uint32_t tag) {
    flag.set_tag(tag);
    flag.set_class(NUVASN_CLASS_CONTEXT);
    flag.set_default_value(false);
}
}  // namespace

NUVASNXIssuingDistributionPoint::NUVASNXIssuingDistributionPoint(NUVASNSecurityType security)
    : NUVASNSequence(security),
      distributionPoint(security),
      onlyContainsUserCerts(security),
      onlyContainsCACerts(security),
      onlySomeReasons(security),
      indirectCRL(security),
      onlyContainsAttributeCerts(security) {
    // Unlike its siblings, this member gets no tag here.
    distributionPoint.set_optional(true);
    implicit_flag(onlyContainsUserCerts, 1);
    implicit_flag(onlyContainsCACerts, 2);
    onlySomeReasons.set_tag(3);
    onlySomeReasons.set_class(NUVASN_CLASS_CONTEXT);
    onlySomeReasons.set_optional(true);
    implicit_flag(indirectCRL, 4);
    implicit_flag(onlyContainsAttributeCerts, 5);
    register_child(&distributionPoint);
    register_child(&onlyContainsUserCerts);
    register_child(&onlyContainsCACerts);
    register_child(&onlySomeReasons);
    register_child(&indirectCRL);
    register_child(&onlyContainsAttributeCerts);
}
