// The name operations a decoded value offers: the text of distinguished
// names in every form, and the ordering of general names, which must at
// least hold each name equal to itself.
#ifndef FUZZNAMES_H
#define FUZZNAMES_H

#include "asnbase/nuvasnsequenceof.h"

class NUVASNx500Name;
class NUVASNGeneralName;

class FuzzNames {
public:
    static void exercise(const NUVASNx500Name& name);
    static void exercise(const NUVASNGeneralName& name);
    static void exercise(const NUVASNSequenceOf<NUVASNGeneralName>& names);
};

#endif
