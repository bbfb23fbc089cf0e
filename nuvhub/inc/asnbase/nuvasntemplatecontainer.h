// The typed face of an object container: the same container, its elements
// read as T. Element ownership follows the base container's ownership value.
#ifndef NUVASNTEMPLATECONTAINER_H
#define NUVASNTEMPLATECONTAINER_H

#include "../x509/nuvasnobjectcontainer.h"

template <class T>
class NUVASNTemplateContainer : public NUVASNObjectContainer {
public:
    explicit NUVASNTemplateContainer(const NUVOwnership& ownership) : NUVASNObjectContainer(ownership) {}
    ~NUVASNTemplateContainer() override = default;

    // Element i as T; throws NUVASNException (no element) when there is none.
    T* at(unsigned int index) const { return static_cast<T*>((*this)[index]); }
};

#endif
