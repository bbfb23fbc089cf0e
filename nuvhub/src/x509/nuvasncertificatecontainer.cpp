/*
 * Fixes the generic template container to certificates and passes the ownership choice on to it.
 */
#include "x509/nuvasncertificatecontainer.h"

NUVASNCertificateContainer::NUVASNCertificateContainer(const NUVOwnership& ownership)
    : NUVASNTemplateContainer<NUVASNx509Certificate>(ownership) {}

NUVASNCertificateContainer::~NUVASNCertificateContainer() = default;
