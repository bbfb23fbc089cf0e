// What chain validation carries from one certificate to the next: the
// chain length and the 1-based position being checked (1 is the trust
// anchor, length the end entity).
#ifndef NUVCHAINSTATE_H
#define NUVCHAINSTATE_H

#include <cstdint>

class NUVChainState {
public:
    // Refuses an empty chain (571002).
    explicit NUVChainState(unsigned long n);
    ~NUVChainState();
    NUVChainState(const NUVChainState&) = delete;
    NUVChainState& operator=(const NUVChainState&) = delete;

    // True when the certificate being checked is the end entity.
    bool isLast() const { return position == length; }

    uint64_t length;
    uint64_t position;
};

#endif
