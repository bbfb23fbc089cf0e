// The check object of one CRL: whether the CRL is usable for a certificate
// and its issuer (version, signature algorithm, time, key identifier,
// extensions, the issuer's key usage, signature), and then whether it lists
// the certificate. validate answers 0 (listed as revoked), 575035 (usable,
// not listed) or the code that rejects the CRL.
#ifndef NUVVALCRL_H
#define NUVVALCRL_H

#include <ctime>

#include "nuvvalwrapper.h"

class NUVASNCertificateList;
class NUVASNRevokedCertificate;
class NUVASNXIssuingDistributionPoint;
class NUVCPTAlgorithmFactory;
class NUVValCert;
class NUVASNx500Name;

class NUVValCRL : public NUVValWrapper {
public:
    // The reasons a certificate can be revoked for, as bits of ReasonFlags
    // (keyCompromise to aACompromise; bit 0 is unused).
    static constexpr unsigned int kAllReasons = 0x1FEu;

    // Takes ownership of `crl`, which must not be null (571002).
    explicit NUVValCRL(NUVASNCertificateList* crl);
    ~NUVValCRL() override;

    NUVValExtensionMapping mapExtension(const NUVASNx509Extension& extension) override;
    // Runs the checks in order; the first non-zero result ends them. Never
    // throws: an ASN.1 exception gives 575002, any other 575001.
    virtual int validate(NUVValCert& subject, NUVValCert& issuer, const NUVASNx500Name* dpName,
                         const NUVASNObject* dpURI, const NUVCPTAlgorithmFactory* factory);
    virtual int validateAuthorityKeyIdentifier(NUVValCert& issuer);
    virtual int validateInnerOuterSignatureAlgorithm();
    virtual int validateSignature(NUVValCert& issuer, const NUVCPTAlgorithmFactory* factory);
    // The second try, over the signed part exactly as it was received.
    virtual int validateSignatureEx(NUVValCert& issuer, const NUVCPTAlgorithmFactory* factory);
    virtual int validateValidityTimeFrame(NUVValCert& issuer, time_t now);
    virtual int validateVersion();
    virtual int validateCertificateInChain(NUVValCert& subject);
    virtual int validateExtensions(NUVValCert& subject, const NUVASNx500Name* dpName, const NUVASNObject* dpURI);
    virtual int validateIssuerAltName();
    virtual int validateIssuingDistributionPoint(NUVValCert& subject, const NUVASNx500Name* dpName,
                                                 const NUVASNObject* dpURI);
    virtual int validateKeyUsage(NUVValCert& issuer);

    // The reasons this CRL speaks for: those of its IssuingDistributionPoint
    // onlySomeReasons, every reason when it names none.
    unsigned int coveredReasons();
    const NUVASNCertificateList& getCRL() const { return *crl; }

private:
    // A delta CRL carries a DeltaCRLIndicator, critical or not (an issuer
    // must mark it critical). It never says that a certificate is not
    // revoked, so it is never mistaken for a complete CRL.
    bool carriesDeltaIndicator() const;
    // Every critical extension not recognised is the DeltaCRLIndicator.
    bool unknownCriticalIsDeltaOnly() const;
    // 575019 when an entry carries a critical extension this object does
    // not process: the CRL cannot then be used for any certificate.
    int validateEntryExtensions() const;
    // 575043 when the IssuingDistributionPoint limits the CRL to a kind of
    // certificate the subject is not.
    static int validateScope(NUVValCert& subject, const NUVASNXIssuingDistributionPoint& idp);
    // 0 when the IssuingDistributionPoint's full name holds the name or
    // URI the CRL was fetched for, else 575043.
    static int matchDistributionPoint(const NUVASNXIssuingDistributionPoint& idp, const NUVASNx500Name* dpName,
                                      const NUVASNObject* dpURI);
    // The entry revoking the subject now: listed, with a revocation date
    // already passed; false when there is none.
    bool findRevocation(NUVValCert& subject, NUVASNRevokedCertificate& entry) const;

    NUVASNCertificateList* crl;
    bool delta = false;
};

#endif
