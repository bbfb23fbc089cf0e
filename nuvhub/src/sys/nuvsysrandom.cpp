/*
 * Fills a buffer with random bytes from the kernel, continuing after interrupted or partial reads;
 * on false, the buffer may be partly written.
 */
#include "sys/nuvsysrandom.h"

#include <sys/random.h>

#include <cerrno>

bool NUVSysRandom::fill(void* bytes, size_t n) {
    if (n > 0 && !bytes) return false;
    auto* next = static_cast<unsigned char*>(bytes);
    while (n > 0) {
        const ssize_t got = getrandom(next, n, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Large requests may be answered in parts.
        next += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}
