// The object identifiers the host and the library name, as arc arrays.
// Compare with NUVASNObjectID::is_equal(arcs, NUVASN_OID_COUNT(arcs)) or
// nuvasn_oid_is(oid, arcs), which always uses the constant's full length.
#ifndef NUVASNOID_H
#define NUVASNOID_H

#include <cstddef>
#include <iterator>

#include "asnbase/nuvasnobjectid.h"

// Number of arcs of an arc array, as the unsigned count is_equal takes.
#define NUVASN_OID_COUNT(x) (static_cast<unsigned int>(std::size(x)))

struct NUVASNOID {
    // Certificate extensions (RFC 5280 section 4.2).
    static constexpr unsigned long VALUE_AuthorityKeyIdentifier[] = {2, 5, 29, 35};
    // In DER the first two arcs share one octet, 2 * 40 + 5 = 85 or 0x55, so this identifier has
    // the contents octets 55 1D 0E.
    static constexpr unsigned long VALUE_SubjectKeyIdentifier[] = {2, 5, 29, 14};
    static constexpr unsigned long VALUE_KeyUsage[] = {2, 5, 29, 15};
    static constexpr unsigned long VALUE_PrivateKeyUsagePeriod[] = {2, 5, 29, 16};
    static constexpr unsigned long VALUE_SubjectAltName[] = {2, 5, 29, 17};
    static constexpr unsigned long VALUE_IssuerAltName[] = {2, 5, 29, 18};
    static constexpr unsigned long VALUE_BasicConstraints[] = {2, 5, 29, 19};
    static constexpr unsigned long VALUE_CRLDistributionPoints[] = {2, 5, 29, 31};
    static constexpr unsigned long VALUE_ExtendedKeyUsage[] = {2, 5, 29, 37};
    static constexpr unsigned long VALUE_IssuingDistributionPoint[] = {2, 5, 29, 28};
    static constexpr unsigned long VALUE_CertificatePolicies[] = {2, 5, 29, 32};
    // Extends VALUE_CertificatePolicies by a fifth arc, 0. It is a policy value found inside that
    // extension, not an extension of its own, and a comparison over four arcs only would confuse
    // the two.
    static constexpr unsigned long VALUE_CertificatePolicies_anyPolicy[] = {2, 5, 29, 32, 0};
    static constexpr unsigned long VALUE_PolicyMappings[] = {2, 5, 29, 33};
    static constexpr unsigned long VALUE_NameConstraints[] = {2, 5, 29, 30};
    static constexpr unsigned long VALUE_PolicyConstraints[] = {2, 5, 29, 36};
    // Lies under the PKIX arc and has nine arcs, so a test for the prefix 2.5.29 does not cover
    // all certificate extensions.
    static constexpr unsigned long VALUE_AuthorityInfoAccess[] = {1, 3, 6, 1, 5, 5, 7, 1, 1};
    static constexpr unsigned long VALUE_inhibitAnyPolicy[] = {2, 5, 29, 54};

    // CRL and CRL entry extensions (RFC 5280 sections 5.2 and 5.3).
    static constexpr unsigned long VALUE_CRLNumber[] = {2, 5, 29, 20};
    static constexpr unsigned long VALUE_ReasonCode[] = {2, 5, 29, 21};
    static constexpr unsigned long VALUE_InvalidityDate[] = {2, 5, 29, 24};
    static constexpr unsigned long VALUE_DeltaCRLIndicator[] = {2, 5, 29, 27};
    static constexpr unsigned long VALUE_CertificateIssuer[] = {2, 5, 29, 29};
    static constexpr unsigned long VALUE_FreshestCRL[] = {2, 5, 29, 46};

    // emailAddress attribute of a distinguished name (PKCS #9).
    static constexpr unsigned long VALUE_EmailAddress[] = {1, 2, 840, 113549, 1, 9, 1};

    // otherName type of an internationalized mailbox (RFC 9598).
    static constexpr unsigned long VALUE_SmtpUTF8Mailbox[] = {1, 3, 6, 1, 5, 5, 7, 8, 9};

    // Extended key usage purposes.
    static constexpr unsigned long VALUE_ExtendedKeyUsage_serverAuth[] = {1, 3, 6, 1, 5, 5, 7, 3, 1};
    static constexpr unsigned long VALUE_ExtendedKeyUsage_clientAuth[] = {1, 3, 6, 1, 5, 5, 7, 3, 2};
    static constexpr unsigned long VALUE_ExtendedKeyUsage_ocspSigning[] = {1, 3, 6, 1, 5, 5, 7, 3, 9};
    // The extension's own identifier plus the arc 0. Unlike the purposes above it does not start
    // with 1.3.6.1.5.5.7.3.
    static constexpr unsigned long VALUE_ExtendedKeyUsage_anyExtendedKeyUsage[] = {2, 5, 29, 37, 0};

    // Access methods and OCSP (RFC 5280 section 4.2.2.1, RFC 6960).
    static constexpr unsigned long VALUE_PKIX_AD_OCSP[] = {1, 3, 6, 1, 5, 5, 7, 48, 1};
    static constexpr unsigned long VALUE_PKIX_AD_CAIssuers[] = {1, 3, 6, 1, 5, 5, 7, 48, 2};
    // Names a response type, one arc longer than the access method VALUE_PKIX_AD_OCSP, which is
    // its prefix.
    static constexpr unsigned long VALUE_PKIX_AD_OCSP_basic[] = {1, 3, 6, 1, 5, 5, 7, 48, 1, 1};
    static constexpr unsigned long VALUE_PKIX_AD_OCSP_nonce[] = {1, 3, 6, 1, 5, 5, 7, 48, 1, 2};
    // Marks an extension of a responder's certificate, although its arcs sit below the OCSP access
    // method and not below 2.5.29.
    static constexpr unsigned long VALUE_PKIX_AD_OCSP_nocheck[] = {1, 3, 6, 1, 5, 5, 7, 48, 1, 5};

    // Public key and signature algorithms.
    static constexpr unsigned long VALUE_RSAEncryption[] = {1, 2, 840, 113549, 1, 1, 1};
    static constexpr unsigned long VALUE_MD5WithRSAEncryption[] = {1, 2, 840, 113549, 1, 1, 4};
    static constexpr unsigned long VALUE_SHA1WithRSAEncryption[] = {1, 2, 840, 113549, 1, 1, 5};
    // Does not tell the digest: with PSS the hash is named in the algorithm's parameters, so the
    // identifier alone is not enough to verify a signature.
    static constexpr unsigned long VALUE_RSASSA_PSS[] = {1, 2, 840, 113549, 1, 1, 10};
    static constexpr unsigned long VALUE_SHA256WithRSAEncryption[] = {1, 2, 840, 113549, 1, 1, 11};
    static constexpr unsigned long VALUE_SHA384WithRSAEncryption[] = {1, 2, 840, 113549, 1, 1, 12};
    static constexpr unsigned long VALUE_SHA512WithRSAEncryption[] = {1, 2, 840, 113549, 1, 1, 13};
    // The last arcs do not follow the digest size: SHA-224 is 14, after SHA-512 with 13.
    static constexpr unsigned long VALUE_SHA224WithRSAEncryption[] = {1, 2, 840, 113549, 1, 1, 14};
    static constexpr unsigned long VALUE_DSA[] = {1, 2, 840, 10040, 4, 1};
    static constexpr unsigned long VALUE_DSAWithSHA1[] = {1, 2, 840, 10040, 4, 3};
    // Comes from the NIST tree, not from the tree of VALUE_DSAWithSHA1. It differs from the SHA-2
    // digests below at the eighth arc, 3 for signatures and 2 for digests.
    static constexpr unsigned long VALUE_DSAWithSHA256[] = {2, 16, 840, 1, 101, 3, 4, 3, 2};
    static constexpr unsigned long VALUE_ECPublicKey[] = {1, 2, 840, 10045, 2, 1};
    static constexpr unsigned long VALUE_ECDSAWithSHA1[] = {1, 2, 840, 10045, 4, 1};
    // The SHA-2 forms have one more arc than VALUE_ECDSAWithSHA1: 4, 3, n in place of 4, 1.
    static constexpr unsigned long VALUE_ECDSAWithSHA224[] = {1, 2, 840, 10045, 4, 3, 1};
    static constexpr unsigned long VALUE_ECDSAWithSHA256[] = {1, 2, 840, 10045, 4, 3, 2};
    static constexpr unsigned long VALUE_ECDSAWithSHA384[] = {1, 2, 840, 10045, 4, 3, 3};
    static constexpr unsigned long VALUE_ECDSAWithSHA512[] = {1, 2, 840, 10045, 4, 3, 4};
    // Serves both as key algorithm and as signature algorithm, so the field it was read from
    // decides which is meant.
    static constexpr unsigned long VALUE_Ed25519[] = {1, 3, 101, 112};

    // Digest algorithms.
    static constexpr unsigned long VALUE_SHA1DigestAlgorithm[] = {1, 3, 14, 3, 2, 26};
    static constexpr unsigned long VALUE_MD5DigestAlgorithm[] = {1, 2, 840, 113549, 2, 5};
    static constexpr unsigned long VALUE_SHA256DigestAlgorithm[] = {2, 16, 840, 1, 101, 3, 4, 2, 1};
    static constexpr unsigned long VALUE_SHA384DigestAlgorithm[] = {2, 16, 840, 1, 101, 3, 4, 2, 2};
    static constexpr unsigned long VALUE_SHA512DigestAlgorithm[] = {2, 16, 840, 1, 101, 3, 4, 2, 3};
};

// True when the identifier is exactly the constant, over all of its arcs.
template <std::size_t N>
bool nuvasn_oid_is(const NUVASNObjectID& oid, const unsigned long (&arcs)[N]) {
    // N is deduced from the array reference, 4 for VALUE_CertificatePolicies and 5 for its
    // anyPolicy, so a bare pointer does not compile and no count can get out of step.
    return oid.is_equal(arcs, static_cast<unsigned int>(N));
}

#endif
