// The result of building a chain: the chain (trust anchor first, owned by
// the receiver; null when none validated) and the status.
#ifndef NUVCHAINRESULT_H
#define NUVCHAINRESULT_H

class NUVASNCertificateContainer;

struct NUVChainResult {
    NUVASNCertificateContainer* chain = nullptr;
    int status = 0;
};

#endif
