#include "nuvhostmethod.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "nuvexception.h"
#include "nuvhostcertreader.h"
#include "nuvhosterror.h"
#include "val/nuvdirectorydatasource.h"
#include "val/nuvldapdatasource.h"
#include "val/nuvmemorydatasource.h"
#include "x509/nuvasnoid.h"

NUVHostMethod::NUVHostMethod(const NUVHostOptions& options)
    : method_(options.x509 ? std::make_unique<NUVVALMethod::X509>() : std::make_unique<NUVVALMethod::PKIX>()) {
    addSources(options.trust, method_->trustPointList());
    addSources(options.certs, method_->certDSList());
    addSources(options.crls, method_->crlDSList());
    addDirectories(options.ldap);
    if (options.crlDownload) enableCrlDownload(options.httpTotalTimeout);
    for (const NUVHostOptions::FlagSetting& flag : options.methodFlags) (*method_).*flag.field = flag.value;
    method_->ocspResponderURL = NUVBuffer(options.ocspUrl);
    if (!options.ocspSignerKey.empty()) setSigner(options.ocspSignerKey, options.ocspSignerCert);
    if (options.asksOcsp()) setOcspClient(options);
    method_->lastOcspResult = kNoOcspExchange;
}

void NUVHostMethod::setOcspClient(const NUVHostOptions& options) {
    ocspClient_ = newHttpClient(options.httpTotalTimeout);
    ocspClient_->usePost = options.ocspPost ? 1 : 0;
    method_->ocspHttpClient = ocspClient_.get();
}

// Each exchange, connecting included, is bounded by `timeout`.
std::unique_ptr<NUVCurlHttpClient> NUVHostMethod::newHttpClient(std::chrono::milliseconds timeout) {
    auto client = std::make_unique<NUVCurlHttpClient>();
    client->setTotalTimeout(timeout);
    client->setConnectTimeout(std::min(timeout, NUVCurlHttpClient::kDefaultConnectTimeout));
    return client;
}

void NUVHostMethod::addSources(const std::vector<std::string>& paths, NUVDataSourceList& list) {
    for (const std::string& path : paths) {
        auto source = std::make_unique<NUVDirectoryDataSource>(NUVDirectoryDataSource::fromFiles({path}));
        // With an error code, is_directory() answers false for a path that does not exist, which
        // is then held to the stricter rule for files.
        std::error_code ec;
        // A file named on the command line must load; a folder may hold
        // other files besides certificates and CRLs.
        if (!std::filesystem::is_directory(path, ec) && !source->warnings().empty())
            throw NUVHostError(source->warnings().front().str(), false);
        for (const NUVString& warning : source->warnings()) std::cerr << "nuvhost: skipped " << warning << '\n';
        // The list takes the address before the move empties source; moving the owner does not
        // move the data source itself.
        list.push_back(source.get());
        sources_.push_back(std::move(source));
    }
}

void NUVHostMethod::addDirectories(const std::vector<std::string>& urls) {
    for (const std::string& url : urls) {
        std::unique_ptr<NUVDataSource> source;
        try {
            source = std::make_unique<NUVLdapDataSource>(url);
        } catch (const NUVException& e) {
            throw NUVHostError("--ldap: " + e.getMessage().str(), true);
        }
        method_->certDSList().push_back(source.get());
        method_->crlDSList().push_back(source.get());
        sources_.push_back(std::move(source));
    }
}

// The library walks the distribution points once for each CRL source, so
// without a source no distribution point would be fetched; an empty store
// adds nothing else.
void NUVHostMethod::enableCrlDownload(std::chrono::milliseconds timeout) {
    crlHttpClient_ = newHttpClient(timeout);
    method_->crlHttpClient = crlHttpClient_.get();
    if (!method_->crlDSList().empty()) return;
    auto empty = std::make_unique<NUVMemoryDataSource>();
    method_->crlDSList().push_back(empty.get());
    sources_.push_back(std::move(empty));
}

void NUVHostMethod::setSigner(const std::string& keyFile, const std::string& certificateFile) {
    try {
        signerKey_ = NUVCPTKey::fromPEMFile(keyFile);
    } catch (const NUVException& e) {
        throw NUVHostError(keyFile + ": not a private key in PEM: " + e.getMessage().str(), false);
    }
    // Outside the try block because readFirst() already reports such failures as NUVHostError.
    signerCertificate_ = NUVHostCertReader::readFirst(certificateFile);
    signerAlgorithm_ = signatureAlgorithmFor(*signerCertificate_, certificateFile);
    // Set once key, certificate and algorithm are all there, so the method does not get a partial
    // signer.
    method_->ocspSignerKey = signerKey_.get();
    method_->ocspSignatureAlgorithm = signerAlgorithm_.get();
    method_->ocspSignerCertificate = signerCertificate_.get();
}

std::unique_ptr<NUVASNAlgorithmID> NUVHostMethod::signatureAlgorithmFor(const NUVASNx509Certificate& certificate,
                                                                       const std::string& certificateFile) {
    // The certificate carries the public half of the signing key, so its
    // key algorithm names the key's type. RSA signatures name their NULL
    // parameters; ECDSA ones leave them out (RFC 5758).
    static const unsigned char kNull[] = {0x05, 0x00};
    const NUVASNObjectID& keyType = certificate.fields().tbsCertificate.subjectPublicKeyInfo.algorithm.algorithm;
    auto algorithm = std::make_unique<NUVASNAlgorithmID>(0);
    if (nuvasn_oid_is(keyType, NUVASNOID::VALUE_RSAEncryption)) {
        algorithm->algorithm.set_value(NUVASNOID::VALUE_SHA256WithRSAEncryption,
                                       NUVASN_OID_COUNT(NUVASNOID::VALUE_SHA256WithRSAEncryption));
        algorithm->parameters.set_value(NUVASNCBuffer(kNull, sizeof kNull));
    } else if (nuvasn_oid_is(keyType, NUVASNOID::VALUE_ECPublicKey)) {
        algorithm->algorithm.set_value(NUVASNOID::VALUE_ECDSAWithSHA256,
                                       NUVASN_OID_COUNT(NUVASNOID::VALUE_ECDSAWithSHA256));
    } else {
        throw NUVHostError(certificateFile + ": OCSP requests are signed with an RSA or EC key only", false);
    }
    return algorithm;
}
