// The certificates a source found, or a chain being assembled.
#ifndef NUVASNCERTIFICATECONTAINER_H
#define NUVASNCERTIFICATECONTAINER_H

#include "asnbase/nuvasntemplatecontainer.h"

class NUVASNx509Certificate;

class NUVASNCertificateContainer : public NUVASNTemplateContainer<NUVASNx509Certificate> {
public:
    explicit NUVASNCertificateContainer(const NUVOwnership& ownership);
    ~NUVASNCertificateContainer() override;
};

#endif
