// TBSCertificate ::= SEQUENCE {
//     version              [0] EXPLICIT Version DEFAULT v1,
//     serialNumber         CertificateSerialNumber,
//     signature            AlgorithmIdentifier,
//     issuer               Name,
//     validity             Validity,
//     subject              Name,
//     subjectPublicKeyInfo SubjectPublicKeyInfo,
//     issuerUniqueID       [1] IMPLICIT UniqueIdentifier OPTIONAL,
//     subjectUniqueID      [2] IMPLICIT UniqueIdentifier OPTIONAL,
//     extensions           [3] EXPLICIT Extensions OPTIONAL }
// UniqueIdentifier ::= BIT STRING
#ifndef NUVASNTBSCERTIFICATE_H
#define NUVASNTBSCERTIFICATE_H

#include "x509/nuvasnsubjectpublickeyinfo.h"
#include "x509/nuvasnvalidity.h"
#include "x509/nuvasnx500name.h"
#include "x509/nuvasnx509extensions.h"

class NUVASNTBSCertificate : public NUVASNSequence {
public:
    explicit NUVASNTBSCertificate(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNTBSCertificate"; }

    NUVASNExplicit<NUVASNVersion, NUVASN_CLASS_CONTEXT, 0> version;
    NUVASNInteger serialNumber;
    NUVASNAlgorithmID signature;
    NUVASNx500Name issuer;
    NUVASNValidity validity;
    NUVASNx500Name subject;
    NUVASNSubjectPublicKeyInfo subjectPublicKeyInfo;
    NUVASNBitString issuerUniqueID;
    NUVASNBitString subjectUniqueID;
    NUVASNExplicit<NUVASNx509Extensions, NUVASN_CLASS_CONTEXT, 3> extensions;
};

#endif
