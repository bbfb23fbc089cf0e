/*
 * Fixes the generic template container to CRLs and passes the ownership choice on.
 */
#include "x509/nuvasncrlcontainer.h"

NUVASNCRLContainer::NUVASNCRLContainer(const NUVOwnership& ownership)
    : NUVASNTemplateContainer<NUVASNCertificateList>(ownership) {}

NUVASNCRLContainer::~NUVASNCRLContainer() = default;
