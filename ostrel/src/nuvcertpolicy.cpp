#include "nuvcertpolicy.h"

#include <vector>

#include "asnbase/nuvasnobjectid.h"
#include "nuvasnrequire.h"
#include "nuvexception.h"
#include "nuvtracescope.h"

NUVCertPolicy::NUVCertPolicy(const NUVASNObjectID& oid) {
    NUV_TRACE_SCOPE("NUVCertPolicy::ctor");
    const unsigned long* values = nullptr;
    unsigned int count = 0;
    int rc = oid.get_value(values, count);
    requireASN(rc);
    arcs.assign(values, values + count);
}

void unionMap(NUVCertPolicySet& set, const NUVPolicyMappingTable& mappings) {
    NUV_TRACE_SCOPE("unionMap");
    // Inserting into a universal set would give it elements and so turn it finite.
    if (set.universal) return;
    for (const auto& [issuerPolicy, subjectPolicies] : mappings)
        if (set.elements.count(issuerPolicy) != 0) set.insert(subjectPolicies.begin(), subjectPolicies.end());
}

void substituteMap(NUVCertPolicySet& set, const NUVPolicyMappingTable& mappings) {
    NUV_TRACE_SCOPE("substituteMap");
    if (set.universal) return;
    // Gather first, so that a policy mapped to from one key and itself a
    // key of another is both removed and added back.
    std::vector<const NUVCertPolicySet*> mapped;
    // With A mapped to B and B mapped to C, the set {A, B} becomes {B, C}; inserting during this
    // walk would erase the B that A had just added.
    for (const auto& [issuerPolicy, subjectPolicies] : mappings)
        if (set.elements.erase(issuerPolicy) != 0) mapped.push_back(&subjectPolicies);
    for (const NUVCertPolicySet* subjectPolicies : mapped) set.insert(subjectPolicies->begin(), subjectPolicies->end());
}
