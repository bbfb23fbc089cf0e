// The CRLs a source found.
#ifndef NUVASNCRLCONTAINER_H
#define NUVASNCRLCONTAINER_H

#include "asnbase/nuvasntemplatecontainer.h"

// A container type for CRLs; the element class is only declared here, so code using an element's
// members needs its full definition.
class NUVASNCertificateList;

class NUVASNCRLContainer : public NUVASNTemplateContainer<NUVASNCertificateList> {
public:
    explicit NUVASNCRLContainer(const NUVOwnership& ownership);
    ~NUVASNCRLContainer() override;
};

#endif
