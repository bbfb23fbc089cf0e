// One subtree set of a name-constraint state: the recorded subtree bases of
// one GeneralName form, ordered by NUVGenNameCmp and owned by the set, or
// the flag that the set stands for every name of the form.
#ifndef NUVNAMESTATEIMPL_H
#define NUVNAMESTATEIMPL_H

#include "nuvgennamecmp.h"
#include "nuviset.h"
#include "nuvptrcontainer.h"

class NUVNameStateImpl : public NUVPtrContainer<NUVISet<NUVASNGeneralName*, NUVGenNameCmp>> {
public:
    explicit NUVNameStateImpl(bool universalSet);
    ~NUVNameStateImpl() override;
};

#endif
