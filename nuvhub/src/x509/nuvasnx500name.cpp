#include "x509/nuvasnx500name.h"

NUVASNx500Name::NUVASNx500Name(NUVASNSecurityType security) : NUVASNSequenceOf<NUVASNRDN>(security) {}

NUVASNx500Name::~NUVASNx500Name() = default;

// RDN by RDN in order; a name that is a prefix of another orders first.
int NUVASNx500Name::compare(const NUVASNx500Name& a, const NUVASNx500Name& b) {
    const unsigned int common = a.size() < b.size() ? a.size() : b.size();
    for (unsigned int i = 0; i < common; ++i) {
        int order = NUVASNRDN::compare(*a.at(i), *b.at(i));
        if (order != 0) return order;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}
