// The validation-method object that the command line describes, with the
// stores, signing key, certificates and HTTP clients it points to, which the
// method object itself does not own.
#ifndef NUVHOSTMETHOD_H
#define NUVHOSTMETHOD_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "crypto/nuvcptkey.h"
#include "nuvhostoptions.h"
#include "nuvvalmethod.h"
#include "val/nuvcurlhttpclient.h"
#include "val/nuvdatasource.h"
#include "x509/nuvasnalgorithmid.h"
#include "x509/nuvasnx509certificate.h"

class NUVHostMethod {
public:
    // Loads every store and the request signer; throws NUVHostError naming
    // the file that cannot be read.
    explicit NUVHostMethod(const NUVHostOptions& options);
    NUVHostMethod(const NUVHostMethod&) = delete;
    NUVHostMethod& operator=(const NUVHostMethod&) = delete;

    // What lastOcspResult holds until an OCSP exchange gets as far as
    // sending: no code takes this value.
    static constexpr int32_t kNoOcspExchange = INT32_MIN;

    NUVVALMethod::X509& method() { return *method_; }

private:
    // One store per path, appended to `list`.
    void addSources(const std::vector<std::string>& paths, NUVDataSourceList& list);
    // One directory source per URL, each appended to both the certificate
    // and the CRL source lists.
    void addDirectories(const std::vector<std::string>& urls);
    // Puts in the client that downloads CRLs, each exchange bounded by
    // `timeout`, and a CRL source for the distribution points to be walked
    // with when there is none.
    void enableCrlDownload(std::chrono::milliseconds timeout);
    void setSigner(const std::string& keyFile, const std::string& certificateFile);
    void setOcspClient(const NUVHostOptions& options);
    static std::unique_ptr<NUVCurlHttpClient> newHttpClient(std::chrono::milliseconds timeout);
    // sha256WithRSAEncryption or ecdsa-with-SHA256, after the type of the
    // signer's key.
    static std::unique_ptr<NUVASNAlgorithmID> signatureAlgorithmFor(const NUVASNx509Certificate& certificate,
                                                                    const std::string& certificateFile);

    std::vector<std::unique_ptr<NUVDataSource>> sources_;
    std::unique_ptr<NUVCPTKey> signerKey_;
    std::unique_ptr<NUVASNAlgorithmID> signerAlgorithm_;
    std::unique_ptr<NUVASNx509Certificate> signerCertificate_;
    std::unique_ptr<NUVCurlHttpClient> crlHttpClient_;
    std::unique_ptr<NUVCurlHttpClient> ocspClient_;
    // Last, so that it goes before what it points to.
    std::unique_ptr<NUVVALMethod::X509> method_;
};

#endif
