// Whether a container deletes the objects it holds when it goes.
#ifndef NUVOWNERSHIP_H
#define NUVOWNERSHIP_H

enum NUVOwnership : int {
    NUV_NOT_OWNING = 0,
    NUV_OWNING = 1,
};

#endif
