// SubjectPublicKeyInfo ::= SEQUENCE { algorithm AlgorithmIdentifier,
//                                     subjectPublicKey BIT STRING }
#ifndef NUVASNSUBJECTPUBLICKEYINFO_H
#define NUVASNSUBJECTPUBLICKEYINFO_H

#include "x509/nuvasnalgorithmid.h"

// Pairs a public key with its algorithm. The bits in subjectPublicKey have no meaning alone: the
// algorithm identifier tells which key format they hold.
class NUVASNSubjectPublicKeyInfo : public NUVASNSequence {
public:
    explicit NUVASNSubjectPublicKeyInfo(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNSubjectPublicKeyInfo"; }

    NUVASNAlgorithmID algorithm;
    NUVASNBitString subjectPublicKey;
};

#endif
