// What chain validation carries from one certificate to the next: the
// chain length and the 1-based position being checked (1 is the trust
// anchor, length the end entity), the name-constraint state, the policies acceptable so far and the
// limits that the policy extensions of the certificates set.
#ifndef NUVCHAINSTATE_H
#define NUVCHAINSTATE_H

#include <cstdint>

#include "nuvcertpolicy.h"
#include "nuvnamestate.h"

class NUVChainState {
public:
    // Refuses an empty chain (571002).
    explicit NUVChainState(unsigned long n);
    ~NUVChainState();
    NUVChainState(const NUVChainState&) = delete;
    NUVChainState& operator=(const NUVChainState&) = delete;

    // True when the certificate being checked is the end entity.
    bool isLast() const { return position == length; }

    // Lowers the explicit-policy limit to `index` if that is lower; the
    // limit counts as set from the first call on.
    void updateExplicitPolicyState(unsigned long index);
    // The same for the limit from which mapping is inhibited.
    void updatePolicyMappingState(unsigned long index);

    // Mappings may be applied at the current position.
    bool mappingAllowed() const { return !policyMappingSet || position < policyMappingIndex; }
    // The certificate at the current position must carry a policy.
    bool explicitPolicyRequired() const { return explicitPolicySet && position >= explicitPolicyIndex; }
    // anyPolicy counts at the current position; the limit compares unsigned,
    // so its initial -1 never inhibits.
    bool anyPolicyHonoured() const { return position < static_cast<uint64_t>(inhibitAnyPolicyIndex); }

    // The position `skip` certificates after `from`. A limit beyond the
    // largest position never applies, so the sum stops there instead of
    // wrapping round to a small one.
    static uint64_t positionAfter(uint64_t from, uint64_t skip);

    uint64_t length;
    uint64_t position;
    // The subtrees that names below must lie within (every form universal
    // at first) and outside (every form empty at first).
    NUVNameState permittedNames;
    NUVNameState excludedNames;
    NUVCertPolicySet userConstrainedPolicySet;
    bool explicitPolicySet;
    uint64_t explicitPolicyIndex;
    bool policyMappingSet;
    uint64_t policyMappingIndex;
    NUVPolicyMappingTable policyMappings;
    int64_t inhibitAnyPolicyIndex;
    // The policies that every certificate below the trust anchor has
    // carried, widened by the mappings as the acceptable set is. Unlike
    // the acceptable set it is narrowed by non-critical policies too: an
    // explicit policy is a policy the whole path shares, not one the
    // current certificate alone names.
    NUVCertPolicySet validPolicySet;
};

#endif
