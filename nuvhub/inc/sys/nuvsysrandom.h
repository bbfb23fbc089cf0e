// Random bytes from the kernel's generator.
#ifndef NUVSYSRANDOM_H
#define NUVSYSRANDOM_H

#include <cstddef>

class NUVSysRandom {
public:
    // Fills all n bytes, or returns false when the kernel refuses.
    static bool fill(void* bytes, size_t n);
};

#endif
