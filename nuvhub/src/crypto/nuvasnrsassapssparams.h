// RSASSA-PSS-params ::= SEQUENCE {
//     hashAlgorithm    [0] HashAlgorithm    DEFAULT sha1,
//     maskGenAlgorithm [1] MaskGenAlgorithm DEFAULT mgf1SHA1,
//     saltLength       [2] INTEGER          DEFAULT 20,
//     trailerField     [3] TrailerField     DEFAULT trailerFieldBC }
// HashAlgorithm ::= AlgorithmIdentifier; MaskGenAlgorithm ::= AlgorithmIdentifier
// TrailerField ::= INTEGER { trailerFieldBC(1) }     (RFC 4055, explicit tags)
#ifndef NUVASNRSASSAPSSPARAMS_H
#define NUVASNRSASSAPSSPARAMS_H

#include "x509/nuvasnalgorithmid.h"

class NUVASNRSASSAPSSParams : public NUVASNSequence {
public:
    explicit NUVASNRSASSAPSSParams(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNRSASSAPSSParams"; }

    // The two algorithm identifiers are absent when they hold their default.
    NUVASNExplicit<NUVASNAlgorithmID, NUVASN_CLASS_CONTEXT, 0> hashAlgorithm;
    NUVASNExplicit<NUVASNAlgorithmID, NUVASN_CLASS_CONTEXT, 1> maskGenAlgorithm;
    NUVASNExplicit<NUVASNInteger, NUVASN_CLASS_CONTEXT, 2> saltLength;
    NUVASNExplicit<NUVASNInteger, NUVASN_CLASS_CONTEXT, 3> trailerField;
};

#endif
