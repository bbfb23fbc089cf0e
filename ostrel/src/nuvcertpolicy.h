// A certificate-policy identifier, as the ordered list of its object
// identifier arcs; the key of the policy sets and of the mapping table.
#ifndef NUVCERTPOLICY_H
#define NUVCERTPOLICY_H

#include <map>
#include <vector>

#include "nuviset.h"

class NUVASNObjectID;

class NUVCertPolicy {
public:
    // An identifier whose arcs cannot be read throws NUVASNException with
    // the host's code.
    explicit NUVCertPolicy(const NUVASNObjectID& oid);

    // Lexicographic over the arcs, a proper prefix first. The arcs keep the
    // host's full width: cutting them to 32 bits would make distinct
    // policies equal, and a path could then satisfy a policy it never
    // carried.
    bool operator<(const NUVCertPolicy& other) const { return arcs < other.arcs; }
    bool operator==(const NUVCertPolicy& other) const = default;

    const std::vector<unsigned long>& getArcs() const { return arcs; }

private:
    std::vector<unsigned long> arcs;
};

// A set of policies, or every policy.
typedef NUVISet<NUVCertPolicy> NUVCertPolicySet;
// issuerDomainPolicy -> the subjectDomainPolicies mapped from it.
typedef std::map<NUVCertPolicy, NUVCertPolicySet> NUVPolicyMappingTable;

// Widens `set` by the mappings: one walk in ascending key order adds the
// subject policies of every entry whose key the set holds at that moment,
// so an entry keyed by a policy that an earlier entry added is applied, one
// keyed by a policy that a later entry adds is not. Keys stay in the set; a
// universal set stays universal.
void unionMap(NUVCertPolicySet& set, const NUVPolicyMappingTable& mappings);
// Replaces every policy of `set` that is a key of the mappings by the
// policies mapped from it, all keys at once: after a mapping a certificate
// must name the subject-domain policy, the issuer-domain one no longer
// counts. A universal set stays universal.
void substituteMap(NUVCertPolicySet& set, const NUVPolicyMappingTable& mappings);

#endif
