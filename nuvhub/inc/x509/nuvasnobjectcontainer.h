// A list of ASN.1 objects handed between the library and the sources that
// find certificates and CRLs. An owning container deletes what it still
// holds when it is destroyed; what is taken out belongs to the caller.
#ifndef NUVASNOBJECTCONTAINER_H
#define NUVASNOBJECTCONTAINER_H

#include <deque>

#include "asnbase/nuvasnobject.h"
#include "x509/nuvownership.h"

class NUVASNObjectContainer {
public:
    explicit NUVASNObjectContainer(const NUVOwnership& ownership);
    virtual ~NUVASNObjectContainer();
    NUVASNObjectContainer(const NUVASNObjectContainer&) = delete;
    NUVASNObjectContainer& operator=(const NUVASNObjectContainer&) = delete;

    NUVOwnership ownership() const { return ownership_; }
    unsigned int size() const { return static_cast<unsigned int>(objects_.size()); }
    bool empty() const { return objects_.empty(); }

    // Element i; throws NUVASNException (no element) when there is none.
    NUVASNObject* operator[](unsigned int index) const;
    NUVASNObject* front() const;
    // Appends the object, which the container then owns (when owning).
    void push_back(NUVASNObject* object);
    // Remove an element and hand it to the caller, who then owns it.
    NUVASNObject* pop_front();
    NUVASNObject* erase(unsigned int index);

private:
    void check_index(unsigned int index) const;

    NUVOwnership ownership_;
    std::deque<NUVASNObject*> objects_;
};

#endif
