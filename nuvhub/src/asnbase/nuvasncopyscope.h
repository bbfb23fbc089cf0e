// A copy from one decoded object under way on this thread. Every member of
// a decoded object holds a reference to the bytes of its decode, and a copy
// made member by member takes one reference per member from that same
// count, which all threads copying the object then contend for. Within the
// scope the members of the copy hold, in place of those, one reference of
// the copy's own to the source's bytes, counted where only the copy counts.
// Each member still holds a reference that keeps the bytes it views alive.
#ifndef NUVASNCOPYSCOPE_H
#define NUVASNCOPYSCOPE_H

#include "asnbase/nuvasncontent.h"

class NUVASNObject;

class NUVASNCopyScope {
public:
    using Store = NUVASNContent::Store;

    // Opens a scope for copies from `source`, which outlives it; a scope
    // already open on this thread stays the one that counts.
    explicit NUVASNCopyScope(const NUVASNObject& source);
    ~NUVASNCopyScope();
    NUVASNCopyScope(const NUVASNCopyScope&) = delete;
    NUVASNCopyScope& operator=(const NUVASNCopyScope&) = delete;

    // The reference that a member copied now holds in place of `store`:
    // the copy's own one when `store` holds the source's bytes, else
    // `store` itself.
    static const Store& share(const Store& store);

private:
    // The source's reference, and the bytes it holds: read once, since
    // other threads may write next to the source's members.
    const Store& source_;
    const std::vector<unsigned char>* bytes_;
    Store own_;
    bool outermost_;
};

#endif
