// The current path of one path search, top (the issuer side) first, with
// what the search needs to end on any input: the identities of the
// certificates on the path, so that no certificate is stacked on itself,
// and the budgets of the whole search.
#ifndef NUVVALPATH_H
#define NUVVALPATH_H

#include <cstdint>
#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "asnbase/nuvasncbuffer.h"
#include "nuvptrcontainer.h"

class NUVValCert;
class NUVValVertex;
class NUVASNx500Name;
class NUVASNx509Certificate;

class NUVValPath {
public:
    // Budgets of one search: far above what a real PKI needs, low enough
    // that a mesh of CAs built to explode the search ends in a fraction of
    // a second (about 0.15 s for the whole candidate budget, at some 20 us
    // to decode and test a candidate).
    //
    // Candidates: every certificate a source hands over and every extra
    // certificate examined costs one, since decoding and testing it is the
    // work. Counting what a source hands over rather than what is tried
    // also bounds a source that files thousands of certificates under one
    // name: the answer that overdraws the budget is the search's last. Real
    // stores file a few certificates under a CA name (key rollover, a
    // handful of cross-certificates) and real paths are under ten CAs long;
    // a bridged PKI with 50 candidates at each of 10 levels, searched
    // through three times over, stays under 1,500.
    static constexpr uint64_t kCandidateBudget = 8192;
    // Complete paths validated: each checks a signature per certificate
    // and, with revocation checking, fetches CRLs or asks a responder. A
    // real search validates a few paths before one passes; a hundred failed
    // complete paths means the sources are hostile or broken.
    static constexpr uint64_t kValidationBudget = 128;

    NUVValPath();
    NUVValPath(const NUVValPath&) = delete;
    NUVValPath& operator=(const NUVValPath&) = delete;

    bool empty() const { return vertices.empty(); }
    NUVValVertex& top() const { return *vertices.front(); }
    // Takes ownership of the vertex, also when stacking it fails.
    void push(NUVValVertex* vertex);
    // Destroys the top vertex.
    void pop();
    // Takes the top vertex off the path and hands it to the caller.
    NUVValVertex* release();
    // The check objects, trust anchor first, target last.
    std::vector<NUVValCert*> checks() const;

    // The candidate already stands on the path: the same encoding, or the
    // same subject name and the same public key.
    bool holds(const NUVASNx509Certificate& candidate) const;

    // Charges n candidates; false when the budget is then overdrawn.
    bool spendCandidates(uint64_t n);
    void spendValidation() { ++validations; }
    bool exhausted() const { return candidates > kCandidateBudget || validations >= kValidationBudget; }

private:
    struct Less {
        bool operator()(const NUVASNCBuffer& a, const NUVASNCBuffer& b) const;
    };
    // Subject name and SubjectPublicKeyInfo encoding, ordered key first:
    // keys differ far more often than names, and bytes compare cheaply.
    typedef std::pair<const NUVASNx500Name*, NUVASNCBuffer> Identity;
    struct IdentityLess {
        bool operator()(const Identity& a, const Identity& b) const;
    };
    static Identity identityOf(const NUVASNx509Certificate& certificate);
    void forget(const NUVValVertex& vertex);

    // The stack owns its vertices; a vertex's entries below point into its
    // certificate and leave the sets before the vertex leaves the stack.
    NUVPtrContainer<std::deque<NUVValVertex*>> vertices;
    std::set<NUVASNCBuffer, Less> encodings;
    std::set<Identity, IdentityLess> identities;
    uint64_t candidates = 0;
    uint64_t validations = 0;
};

#endif
