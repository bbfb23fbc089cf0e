// One OCSP response to one request, prepared once for the two ways a
// benchmark checks it: our response check (decode, then
// validateNotRevoked with a validator trusting the anchor), and OpenSSL's
// OCSP_basic_verify with OCSP_resp_find_status (decode, basic response,
// signature and signer, status of the certificate asked about).
#ifndef BENCHOCSP_H
#define BENCHOCSP_H

#include <openssl/ocsp.h>

#include <memory>
#include <string>
#include <vector>

#include "nuvasnocsprequest.h"
#include "nuvvalmethod.h"
#include "support/osslfree.h"
#include "support/testder.h"
#include "val/nuvmemorydatasource.h"
#include "x509/nuvasnx509certificate.h"

class NUVNativeValidator;

class BenchOcsp {
public:
    using Bytes = TestDer::Bytes;

    // The fixture chain's end entity answered good by its CA, or by a
    // delegated responder (with the no-check mark) the CA certified.
    static std::unique_ptr<BenchOcsp> caSigned();
    static std::unique_ptr<BenchOcsp> delegated();
    // The end entity of PKITS case 4.1.1 answered good, beside its CA, by
    // a self-signed responder of the trust store; nothing (with the
    // reason) when the PKITS certificates are not there.
    static std::unique_ptr<BenchOcsp> pkits411(std::string& why);

    // `response` answers about `subject` issued by `issuer`. Ours trusts
    // `trusted`; OpenSSL trusts its first certificate and gets
    // `certificates` and `flags` for OCSP_basic_verify.
    BenchOcsp(const std::vector<Bytes>& trusted, const Bytes& issuer, const Bytes& subject, Bytes response,
              const std::vector<Bytes>& certificates, unsigned long flags);

    // The response, as a responder sends it.
    const Bytes& response() const { return response_; }
    // The PKITS 4.1.1 certificates, trust anchor first, and the responder;
    // empty when they are not there.
    static std::vector<Bytes> pkitsChain();
    static const Bytes& pkitsResponder();
    ~BenchOcsp();
    BenchOcsp(const BenchOcsp&) = delete;
    BenchOcsp& operator=(const BenchOcsp&) = delete;

    // 0 when the response says good and is accepted.
    int checkOurs();
    int checkOpenssl() const;

private:
    Bytes response_;
    NUVMemoryDataSource trustPoints_;
    NUVVALMethod::PKIX method_;
    std::unique_ptr<NUVNativeValidator> validator_;
    NUVASNx509Certificate issuer_{0};
    NUVASNx509Certificate subject_{0};
    NUVASNOcspRequest request_{0};

    OsslPtr<X509_STORE, X509_STORE_free> store_;
    std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509)*)> certificates_;
    OsslPtr<OCSP_CERTID, OCSP_CERTID_free> certId_;
    unsigned long flags_;
};

#endif
