// The chain of PKITS case 4.1.1 validated with OCSP over the host's HTTP
// client, against a responder on 127.0.0.1 (the test HTTP server handing
// out one response about both certificates, signed by a responder of the
// trust store), and without OCSP for comparison; and the bare exchanges
// such a validation makes.
#ifndef BENCHOCSPCHAIN_H
#define BENCHOCSPCHAIN_H

#include <memory>
#include <string>

#include "nuvvalmethod.h"
#include "support/testhttpserver.h"
#include "val/nuvcurlhttpclient.h"
#include "val/nuvmemorydatasource.h"
#include "x509/nuvasncertificatecontainer.h"

class NUVNativeValidator;

class BenchOcspChain {
public:
    // Nothing, with the reason, when PKITS or the server is not there.
    static std::unique_ptr<BenchOcspChain> pkits411(std::string& why);

    BenchOcspChain() = default;
    ~BenchOcspChain();
    BenchOcspChain(const BenchOcspChain&) = delete;
    BenchOcspChain& operator=(const BenchOcspChain&) = delete;

    // 0 when the chain validates.
    int validate(bool ocsp);
    // The two HTTP exchanges of a validation, without the checks: 0 when
    // both answered.
    int exchange();

private:
    TestHttpServer server_;
    NUVCurlHttpClient client_;
    NUVMemoryDataSource trustPoints_;
    NUVVALMethod::PKIX withOcsp_;
    NUVVALMethod::PKIX withoutOcsp_;
    std::unique_ptr<NUVNativeValidator> validators_[2];
    std::unique_ptr<NUVASNCertificateContainer> chain_;
    NUVBuffer url_;
    NUVBuffer request_;
};

#endif
