// One fetch of the revocation step: the CRLs filed under one name or URI,
// from one CRL data source, by download (HTTP) or from a file (FILE). It
// keeps only the CRLs of the certificate's issuer and hands them one at a
// time, with the place they were fetched for, to the step's receiver. A
// failing source, download or file ends its fetch with a trace message and
// never the step.
#ifndef NUVCRLFETCHER_H
#define NUVCRLFETCHER_H

#include <functional>
#include <memory>
#include <string>

#include "asnbase/nuvasnorveltime.h"
#include "nuvcrllocation.h"

class NUVASNCertificateList;
class NUVASNCRLContainer;
class NUVBuffer;
class NUVDataSource;
class NUVValCert;

class NUVCrlFetcher {
public:
    // Takes one CRL and answers whether the fetch is to go on with the next.
    typedef std::function<bool(std::unique_ptr<NUVASNCertificateList> crl, const NUVCrlLocation& from,
                               const NUVASNOrvelTime& now)>
        Receiver;

    // Downloads and file reads for one certificate. Each is fetched once per
    // CRL data source, and one that stalls costs the HTTP client's whole
    // time-out; real certificates name one or two such places (often one
    // CRL by two protocols) and are checked against one or two sources.
    // Four serve that and bound what a certificate naming hundreds of dead
    // URLs can cost to four time-outs.
    static constexpr unsigned int kMaxDownloads = 4;

    // isCA asks for authority revocation lists by name, else for CRLs.
    NUVCrlFetcher(NUVValCert& certificate, bool isCA, Receiver receiver);

    // Asks `source` for the location's CRLs (a name, or an LDAP URI), or
    // downloads or reads them for an HTTP or FILE URI.
    void fetch(NUVDataSource& source, const NUVCrlLocation& location);
    // Some query returned an answer, or some download or file read gave a CRL.
    bool answered() const { return answered_; }

private:
    std::unique_ptr<NUVASNCRLContainer> obtain(NUVDataSource& source, const NUVCrlLocation& location);
    std::unique_ptr<NUVASNCRLContainer> download(const std::string& uri);
    std::unique_ptr<NUVASNCRLContainer> readFile(const std::string& uri);
    // Counts one download or file read; false, with a trace message, when
    // the certificate's allowance is spent.
    bool spendDownload(const std::string& uri);
    // A downloaded or read body as DER, else as base64 text; null when it
    // is neither.
    static std::unique_ptr<NUVASNCRLContainer> decodeBody(const NUVBuffer& body);
    static std::unique_ptr<NUVASNCRLContainer> decodeBase64(const NUVBuffer& body);
    void process(NUVASNCRLContainer& answer, const NUVCrlLocation& location);
    void dropOtherIssuers(NUVASNCRLContainer& answer) const;

    NUVValCert& certificate_;
    bool isCA_;
    Receiver receiver_;
    bool answered_ = false;
    unsigned int downloads_ = 0;
    NUVASNOrvelTime now_{0};
};

#endif
