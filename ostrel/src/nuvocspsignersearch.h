// The search for the certificate that signed a basic OCSP response about a
// certificate issued by `issuer`, in this order:
// 1. a delegated responder carried in the response: issued by `issuer`,
//    certified for OCSP signing, and valid in a responder copy of the
//    validator;
// 2. `issuer` itself;
// 3. a responder from the validator's trust-point and certificate sources,
//    found by the responder's name or by its key hash. A trust-point
//    source's certificate is a locally trusted responder (self-issued, or
//    fit for OCSP signing or any purpose); a certificate source's may sign
//    only as a delegated responder of `issuer`, as in 1.
// Responder certificates are validated by copies of the validator, never
// the validator itself: a copy's configured responder is emptied, and for
// a responder that asks not to be checked its CRL sources and the
// AuthorityInfoAccess option go too. What a copy records of a revocation
// it could not determine is added to the validator's own record.
//
// Validating a responder may reach OCSP again, and with it this search in
// a copy of a copy; a search in a copy kMaxResponderNesting levels deep
// accepts no signer, so a responder whose status can only be asked of
// itself ends there.
#ifndef NUVOCSPSIGNERSEARCH_H
#define NUVOCSPSIGNERSEARCH_H

#include <memory>

#include "nuvvalmethod.h"
#include "x509/nuvasncertificatecontainer.h"

class NUVASNOcspBasicResponse;
class NUVASNx509Certificate;
class NUVCPTAlgorithmFactory;
class NUVCPTDigest;
class NUVDataSource;
class NUVNativeValidator;

class NUVOcspSignerSearch {
public:
    // A response about a certificate and one about its responder are
    // judged; one about the responder's responder is not. Real responders
    // are trusted anchors, CA-signed or carry the no-check mark, and need
    // no deeper level; each level may cost HTTP exchanges.
    static constexpr unsigned int kMaxResponderNesting = 2;

    NUVOcspSignerSearch(const NUVASNOcspBasicResponse& basic, const NUVASNx509Certificate& issuer,
                        NUVNativeValidator& validator, const NUVCPTAlgorithmFactory& factory);
    NUVOcspSignerSearch(const NUVOcspSignerSearch&) = delete;
    NUVOcspSignerSearch& operator=(const NUVOcspSignerSearch&) = delete;

    // 0 when a signer was found; 575012 when none was; 572006 when a search
    // by key has no SHA-1; a host ASN.1 code when the signed data does not
    // encode or a candidate's key cannot be read or hashed. Exceptions of
    // the copies and of the source queries pass to the caller.
    int run();

private:
    // The signature verifies under the candidate's key; an exception of
    // the verification counts as a failure.
    bool verifies(const NUVASNx509Certificate& candidate) const;
    bool searchResponseCertificates();
    // Issued by the issuer, in its name and by its key, for OCSP signing.
    bool isDelegate(const NUVASNx509Certificate& candidate) const;
    // Validates a delegate with a responder copy, the issuer at hand.
    bool validateDelegate(const NUVASNx509Certificate& candidate);
    // 0 when some source held the signer, else as run().
    int searchSources();
    int searchSource(NUVDataSource& source, bool trusted, bool& found);
    int searchByKey(NUVDataSource& source, bool trusted, bool& found);
    // One certificate a source returned; exceptions pass it over.
    bool examineGuarded(const NUVASNx509Certificate& candidate, bool trusted);
    bool examine(const NUVASNx509Certificate& candidate, bool trusted);
    // 0 with `equal` set when the SHA-1 of the candidate's key bits is the
    // responder ID's key hash.
    int keyHashMatches(const NUVASNx509Certificate& candidate, NUVCPTDigest& digest, bool& equal) const;

    // A copy of the validator one level deeper, its record empty.
    std::unique_ptr<NUVNativeValidator> nestedCopy() const;
    std::unique_ptr<NUVNativeValidator> responderCopy(const NUVASNx509Certificate& responder) const;
    // Validates the candidate with `copy`; on success the copy's
    // undetermined record joins the validator's.
    bool validatedBy(NUVNativeValidator& copy, const NUVASNx509Certificate& candidate,
                     NUVASNCertificateContainer* extra);
    // A container holding a copy of the issuer, for a delegate's path.
    std::unique_ptr<NUVASNCertificateContainer> issuerContainer() const;

    const NUVASNOcspBasicResponse& basic_;
    const NUVASNx509Certificate& issuer_;
    NUVNativeValidator& validator_;
    const NUVCPTAlgorithmFactory& factory_;
    NUVASNBuffer signedData_;
    std::unique_ptr<NUVNativeValidator> plainCopy_;
};

#endif
