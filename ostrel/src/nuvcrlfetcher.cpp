#include "nuvcrlfetcher.h"

#include <new>
#include <vector>

#include "crypto/nuvcptutility.h"
#include "nuvasnrequire.h"
#include "nuvasnutility.h"
#include "nuvcrlsearchnames.h"
#include "nuvexception.h"
#include "nuvfileuri.h"
#include "nuvtracelog.h"
#include "nuvvalcert.h"
#include "sys/nuvsysfile.h"
#include "val/nuvdatasource.h"
#include "val/nuvhttpclient.h"
#include "val/nuvvalidator.h"
#include "x509/nuvasncertificatelistex.h"
#include "x509/nuvasncrlcontainer.h"
#include "x509/nuvasnx509certificate.h"

namespace {

std::unique_ptr<NUVASNCRLContainer> containerOf(std::unique_ptr<NUVASNCertificateList> crl) {
    auto answer = std::make_unique<NUVASNCRLContainer>(NUV_OWNING);
    answer->push_back(crl.release());
    return answer;
}

void trace(const std::string& message) {
    NUV_TRACE_LINE(NUV_TRACE_DIAGNOSTIC, [&] { return NUVString(message); });
}

}  // namespace

NUVCrlFetcher::NUVCrlFetcher(NUVValCert& certificate, bool isCA, Receiver receiver)
    : certificate_(certificate), isCA_(isCA), receiver_(std::move(receiver)) {}

void NUVCrlFetcher::fetch(NUVDataSource& source, const NUVCrlLocation& location) {
    try {
        std::unique_ptr<NUVASNCRLContainer> answer = obtain(source, location);
        if (answer != nullptr) process(*answer, location);
    } catch (NUVException& e) {
        NUVTraceLog::exception(e);
    }
}

std::unique_ptr<NUVASNCRLContainer> NUVCrlFetcher::obtain(NUVDataSource& source, const NUVCrlLocation& location) {
    if (location.name != nullptr)
        return std::unique_ptr<NUVASNCRLContainer>(isCA_ ? source.getARLsBySubject(*location.name)
                                                         : source.getCRLsBySubject(*location.name));
    NUVBuffer characters;
    requireASN(location.uri->get_value_IA5(characters));
    const std::string uri = characters.toString();
    if (NUVCrlSearchNames::hasScheme(uri, "LDAP")) return std::unique_ptr<NUVASNCRLContainer>(source.getCRLsByURL(uri));
    if (NUVCrlSearchNames::hasScheme(uri, "HTTP")) return download(uri);
    return readFile(uri);
}

std::unique_ptr<NUVASNCRLContainer> NUVCrlFetcher::download(const std::string& uri) {
    NUVBuffer response;
    int result = 0;
    try {
        NUVHttpClient& client = certificate_.getValidator()->getMethod()->getCrlHttpClient();
        if (!spendDownload(uri)) return nullptr;
        result = client.sendRequest(NUVBuffer(uri), NUVBuffer(), response);
    } catch (NUVException& e) {
        NUVTraceLog::exception(e);
        NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "Check if a HTTP Client has been added to validator");
        return nullptr;
    }
    return result == 0 ? decodeBody(response) : nullptr;
}

std::unique_ptr<NUVASNCRLContainer> NUVCrlFetcher::readFile(const std::string& uri) {
    std::string path;
    std::string error;
    if (!NUVFileUri::toPath(uri, path, error)) {
        trace("CRL distribution point " + uri + " names no local file: " + error);
        return nullptr;
    }
    if (!spendDownload(uri)) return nullptr;
    std::vector<unsigned char> bytes;
    try {
        if (!NUVSysFile::readAll(path, bytes, error, NUVHttpClient::kDefaultMaxBodyBytes)) {
            trace("Cannot read the CRL file " + error);
            return nullptr;
        }
    } catch (std::bad_alloc&) {
        NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "unexpected exception 'bad_alloc' caught");
        return nullptr;
    } catch (...) {
        NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "unexpected exception 'unknown' caught");
        return nullptr;
    }
    // An empty file holds no CRL and says nothing.
    return bytes.empty() ? nullptr : decodeBody(NUVBuffer(std::move(bytes)));
}

bool NUVCrlFetcher::spendDownload(const std::string& uri) {
    if (downloads_ < kMaxDownloads) {
        ++downloads_;
        return true;
    }
    trace("Skipped " + uri + ": this certificate's " + std::to_string(kMaxDownloads) +
          " CRL downloads and file reads are used up");
    return false;
}

std::unique_ptr<NUVASNCRLContainer> NUVCrlFetcher::decodeBody(const NUVBuffer& body) {
    auto crl = std::make_unique<NUVASNCertificateListEx>(0);
    try {
        NUVASNUtility::setDEREncoding(body, *crl);
    } catch (NUVException& e) {
        NUVTraceLog::exception(e);
        return decodeBase64(body);
    } catch (...) {
        NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "Unexpected exception");
        return nullptr;
    }
    return containerOf(std::move(crl));
}

std::unique_ptr<NUVASNCRLContainer> NUVCrlFetcher::decodeBase64(const NUVBuffer& body) {
    try {
        const NUVBuffer der = NUVCPTUtility::decodeData_BASE64(body.get());
        auto crl = std::make_unique<NUVASNCertificateListEx>(0);
        NUVASNUtility::setDEREncoding(der, *crl);
        return containerOf(std::move(crl));
    } catch (...) {
        NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "CRL not base64 on retry");
        return nullptr;
    }
}

void NUVCrlFetcher::process(NUVASNCRLContainer& answer, const NUVCrlLocation& location) {
    answered_ = true;
    dropOtherIssuers(answer);
    requireASN(now_.set_now());
    while (!answer.empty()) {
        std::unique_ptr<NUVASNCertificateList> crl(static_cast<NUVASNCertificateList*>(answer.pop_front()));
        try {
            if (!receiver_(std::move(crl), location, now_)) return;
        } catch (NUVException& e) {
            NUVTraceLog::exception(e);
        }
    }
}

void NUVCrlFetcher::dropOtherIssuers(NUVASNCRLContainer& answer) const {
    const NUVASNx500Name& issuer = certificate_.getCertificate().issuer();
    for (unsigned int i = 0; i < answer.size();) {
        if (NUVASNx500Name::compare(answer.at(i)->issuer(), issuer) == 0)
            ++i;
        else
            delete answer.erase(i);
    }
}
