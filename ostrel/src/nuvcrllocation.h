// Where the revocation step looks for CRLs: a directory name (of a
// distribution point, or the issuer's name) or a distribution point's URI,
// with the reasons that distribution point serves.
#ifndef NUVCRLLOCATION_H
#define NUVCRLLOCATION_H

#include "nuvvalcrl.h"

class NUVASNx500Name;
class NUVASNIA5String;

struct NUVCrlLocation {
    // Exactly one of the two is set; both point into the certificate.
    const NUVASNx500Name* name = nullptr;
    const NUVASNIA5String* uri = nullptr;
    unsigned int reasons = NUVValCRL::kAllReasons;
};

#endif
