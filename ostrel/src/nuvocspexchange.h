// The OCSP step of one certificate: asks the responder the method object
// configures, then, while that gave no answer and the method allows it,
// the responders the certificate's AuthorityInfoAccess names, and returns
// the judgement of the last response judged (575062 when none was). Each
// exchange that got as far as sending leaves its outcome in the method
// object's lastOcspResult.
//
// The configured responder gets a request of its own, signed when the
// method holds a signing key, algorithm and certificate; the
// AuthorityInfoAccess responders share one unsigned request, the same
// bytes and nonce for each. A request goes by GET (its base64 text) while
// the URL, that text and 7 more bytes fit in 255, else by POST (its DER);
// a client set to POST always gets the DER.
#ifndef NUVOCSPEXCHANGE_H
#define NUVOCSPEXCHANGE_H

#include <optional>

#include "asnbase.h"
#include "nuvvalmethod.h"
#include "x509/nuvasnaccessdescription.h"

class NUVASNOcspRequest;
class NUVBuffer;
class NUVCPTAlgorithmFactory;
class NUVHttpClient;
class NUVNativeValidator;
class NUVValCert;

class NUVOcspExchange {
public:
    typedef NUVASNSequenceOf<NUVASNAccessDescription> AccessDescriptions;

    // Responders asked for one certificate, the configured one included.
    // An exchange with a responder that does not answer costs the HTTP
    // client's whole time-out; real certificates name one or two. Four
    // serve those and bound what a certificate naming hundreds of dead
    // responders can cost, as the CRL step bounds its downloads.
    static constexpr unsigned int kMaxResponders = 4;

    NUVOcspExchange(NUVValCert& certificate, NUVValCert& issuer, const NUVCPTAlgorithmFactory* factory);
    NUVOcspExchange(const NUVOcspExchange&) = delete;
    NUVOcspExchange& operator=(const NUVOcspExchange&) = delete;

    // 0, 575032, 575070, 575071, 575062 or another code of the response
    // check. Exceptions are caught but those of building the shared
    // request and of reading the AuthorityInfoAccess extension.
    int run();

private:
    void askConfigured(NUVHttpClient& client);
    void askAuthorities(NUVHttpClient& client, const AccessDescriptions& access);
    // The responder URI of an id-ad-ocsp description; false for any other.
    static bool responderOf(const NUVASNAccessDescription& description, NUVBuffer& url);
    void generate(NUVASNOcspRequest& request, bool sign) const;
    // One request to one responder; the judgement of its response, or none
    // when nothing came back that decodes.
    std::optional<int> exchange(NUVHttpClient& client, const NUVBuffer& url, const NUVASNOcspRequest& request,
                                const NUVASNCBuffer& der);
    // The request body and whether it goes by POST.
    static NUVBuffer bodyFor(const NUVBuffer& url, const NUVASNCBuffer& der, bool& post);
    // A later judgement replaces an earlier one, but a stale revoked answer
    // stands until a fresh one (good or revoked) comes: an undetermined
    // answer after it must not let the CRLs pass a revoked certificate.
    void take(int judgement);
    bool decided() const;

    NUVValCert& certificate_;
    NUVValCert& issuer_;
    const NUVCPTAlgorithmFactory& factory_;
    NUVNativeValidator& validator_;
    NUVVALMethod::OBJECT& method_;
    int result_;
    unsigned int asked_ = 0;
};

#endif
