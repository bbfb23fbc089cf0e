// A container of polymorphic pointers that deletes its elements when it is
// destroyed, if it owns them (ownership 1). An element taken out of the
// container is no longer the container's.
#ifndef NUVPTRCONTAINER_H
#define NUVPTRCONTAINER_H

#include <cstdint>

template <class Cont>
class NUVPtrContainer : public Cont {
public:
    explicit NUVPtrContainer(uint32_t ownershipValue) : ownership(ownershipValue) {}
    NUVPtrContainer(const NUVPtrContainer&) = delete;
    NUVPtrContainer& operator=(const NUVPtrContainer&) = delete;
    virtual ~NUVPtrContainer() { deleteElements(); }

    // Deletes every element, front to back, when the container owns them;
    // the pointers stay in the container.
    void deleteElements() {
        if (ownership != 1) return;
        for (auto* element : static_cast<Cont&>(*this)) delete element;
    }

    uint32_t ownership;
};

#endif
