/*
 * Keeps an ordered list of object pointers and, when it is owning, deletes those still in it on
 * destruction. Access and removal share one index check, which throws.
 */
#include "x509/nuvasnobjectcontainer.h"

#include "nuvexception.h"

NUVASNObjectContainer::NUVASNObjectContainer(const NUVOwnership& ownership) : ownership_(ownership) {}

NUVASNObjectContainer::~NUVASNObjectContainer() {
    if (ownership_ != NUV_OWNING) return;
    for (NUVASNObject* object : objects_) delete object;
}

NUVASNObject* NUVASNObjectContainer::operator[](unsigned int index) const {
    check_index(index);
    return objects_[index];
}

// An empty container fails the index check and throws; it does not return null.
NUVASNObject* NUVASNObjectContainer::front() const { return (*this)[0]; }

void NUVASNObjectContainer::push_back(NUVASNObject* object) {
    if (object == nullptr) NUV_THROW(NUVASNException, NUVASN_ERR_NOT_ALLOWED, "Null object for a container");
    try {
        objects_.push_back(object);
    } catch (...) {
        // The object was handed over: it must not leak when it cannot be kept.
        if (ownership_ == NUV_OWNING) delete object;
        throw;
    }
}

NUVASNObject* NUVASNObjectContainer::pop_front() { return erase(0); }

// Hands the object to the caller without deleting it, in owning containers too, where the caller
// must now delete it. Later elements move down by one index.
NUVASNObject* NUVASNObjectContainer::erase(unsigned int index) {
    check_index(index);
    NUVASNObject* object = objects_[index];
    objects_.erase(objects_.begin() + index);
    return object;
}

void NUVASNObjectContainer::check_index(unsigned int index) const {
    if (index >= objects_.size()) NUV_THROW(NUVASNException, NUVASN_ERR_NO_ELEMENT, "No element at this index");
}
