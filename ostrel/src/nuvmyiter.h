// The memory of the issuer search below one path vertex: where it stands in
// the four places that candidates come from, and the candidates of the last
// source asked that are not yet tried. It only moves forward, so each
// source is asked once and each extra certificate examined once per vertex.
#ifndef NUVMYITER_H
#define NUVMYITER_H

#include <cstdint>
#include <memory>

#include "nuvnativevalidator.h"
#include "x509/nuvasncertificatecontainer.h"

class NUVNativeValidator::MyIter : public NUVNativeValidator::DNIter {
public:
    MyIter(const NUVDataSourceClones& trustPoints, const NUVDataSourceClones& certSources);
    ~MyIter() override;

    NUVDataSourceClones::const_iterator trustPointPos;
    NUVDataSourceClones::const_iterator certSourcePos;
    uint64_t extraIndex = 0;
    // Destroying the iterator destroys the candidates still held here.
    std::unique_ptr<NUVASNCertificateContainer> pending;
    bool pendingFromTrustPoint = false;
};

#endif
