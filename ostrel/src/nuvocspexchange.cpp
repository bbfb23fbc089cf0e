#include "nuvocspexchange.h"

#include <memory>

#include "crypto/nuvcptutility.h"
#include "nuvasnocsprequest.h"
#include "nuvasnocspresponse.h"
#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvnativevalidator.h"
#include "nuvtracelog.h"
#include "nuvvalcert.h"
#include "nuvvalerrors.h"
#include "val/nuvhttpclient.h"
#include "x509/nuvasnoid.h"
#include "x509/nuvasnx509certificate.h"

namespace {

// Longest GET request line the exchange sends: the URL, the base64 text
// and seven more bytes.
constexpr size_t kMaxGetLength = 255;
constexpr size_t kGetOverhead = 7;

// The client's usePost for one request, put back on every way out.
class PostSetting {
public:
    PostSetting(NUVHttpClient& client, bool post) : client_(client), kept_(client.usePost.load()) {
        client_.usePost = post ? 1 : 0;
    }
    ~PostSetting() { client_.usePost = kept_; }
    PostSetting(const PostSetting&) = delete;
    PostSetting& operator=(const PostSetting&) = delete;

private:
    NUVHttpClient& client_;
    uint8_t kept_;
};

const NUVCPTAlgorithmFactory& required(const NUVCPTAlgorithmFactory* factory) {
    if (factory == nullptr) NUV_THROW(NUVException, NUVVAL_ERR_INVALID_ARGUMENT, "");
    return *factory;
}

NUVNativeValidator& nativeValidatorOf(NUVValCert& certificate) {
    auto* validator = dynamic_cast<NUVNativeValidator*>(certificate.getValidator());
    if (validator == nullptr) NUV_THROW(NUVException, NUVVAL_ERR_INVALID_ARGUMENT, "");
    return *validator;
}

// SHA-1 without parameters, the CertID hash of every request.
void setSha1(NUVASNAlgorithmID& algorithm) {
    const int rc = algorithm.algorithm.set_value(NUVASNOID::VALUE_SHA1DigestAlgorithm,
                                                 NUVASN_OID_COUNT(NUVASNOID::VALUE_SHA1DigestAlgorithm));
    if (rc != 0) NUV_THROW(NUVASNException, rc, "");
}

}  // namespace

NUVOcspExchange::NUVOcspExchange(NUVValCert& certificate, NUVValCert& issuer, const NUVCPTAlgorithmFactory* factory)
    : certificate_(certificate),
      issuer_(issuer),
      factory_(required(factory)),
      validator_(nativeValidatorOf(certificate)),
      method_(*validator_.getMethod()),
      result_(NUVVAL_ERR_REVOCATIONSTATUS_UNDETERMINED) {}

int NUVOcspExchange::run() {
    NUVHttpClient* client = nullptr;
    try {
        client = &method_.getOcspHttpClient();
    } catch (NUVException& e) {
        NUVTraceLog::exception(e);
        return result_;
    }
    if (!method_.ocspResponderURL.empty()) askConfigured(*client);
    auto access = certificate_.getExtensionAs<AccessDescriptions>(NUV_EXT_AUTHORITY_INFO_ACCESS);
    if (result_ == NUVVAL_ERR_REVOCATIONSTATUS_UNDETERMINED && method_.ocspUseAIA && access.value != nullptr)
        askAuthorities(*client, *access.value);
    return result_;
}

// Whatever fails here leaves the answer undetermined, and the responders
// the certificate names are asked next.
void NUVOcspExchange::askConfigured(NUVHttpClient& client) {
    try {
        const NUVBuffer url = method_.ocspResponderURL;
        NUVASNOcspRequest request(0);
        generate(request, method_.ocspSignerKey != nullptr && method_.ocspSignatureAlgorithm != nullptr &&
                              method_.ocspSignerCertificate != nullptr);
        NUVASNBuffer der;
        if (request.write(der) != 0) return;
        if (const std::optional<int> judgement = exchange(client, url, request, der)) take(*judgement);
    } catch (...) {
    }
}

void NUVOcspExchange::askAuthorities(NUVHttpClient& client, const AccessDescriptions& access) {
    NUVASNOcspRequest request(0);
    generate(request, false);
    NUVASNBuffer der;
    if (request.write(der) != 0) return;
    for (unsigned int i = 0; i < access.size() && !decided(); ++i) {
        try {
            NUVBuffer url;
            if (!responderOf(*access.at(i), url)) continue;
            if (asked_ == kMaxResponders) {
                NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "OCSP: no more responders are asked for this certificate");
                return;
            }
            if (const std::optional<int> judgement = exchange(client, url, request, der)) take(*judgement);
        } catch (...) {
        }
    }
}

// The scheme is the client's business: an LDAP URI goes to it as it is.
bool NUVOcspExchange::responderOf(const NUVASNAccessDescription& description, NUVBuffer& url) {
    const NUVASNGeneralName& location = description.accessLocation;
    return nuvasn_oid_is(description.accessMethod, NUVASNOID::VALUE_PKIX_AD_OCSP) && location.is_present() &&
           location.selected() == NUVASNGeneralName::URI && location.uniformResourceIdentifier.get_value_IA5(url) == 0;
}

void NUVOcspExchange::generate(NUVASNOcspRequest& request, bool sign) const {
    NUVASNAlgorithmID sha1(0);
    setSha1(sha1);
    request.sendNonce = method_.ocspSendNonce;
    const NUVASNx509Certificate& subject = certificate_.getCertificate();
    const NUVASNx509Certificate& issuer = issuer_.getCertificate();
    if (sign)
        request.generateSingleSignedRequest(subject, issuer, *method_.ocspSignerKey, *method_.ocspSignatureAlgorithm,
                                            *method_.ocspSignerCertificate, sha1, factory_);
    else
        request.generateSingleUnsignedRequest(subject, issuer, sha1, factory_);
}

std::optional<int> NUVOcspExchange::exchange(NUVHttpClient& client, const NUVBuffer& url,
                                             const NUVASNOcspRequest& request, const NUVASNCBuffer& der) {
    ++asked_;
    bool post = client.usePost != 0;
    const NUVBuffer body = bodyFor(url, der, post);
    NUVBuffer answer;
    int code = 0;
    {
        const PostSetting setting(client, post);
        code = client.sendRequest(url, body, answer);
    }
    if (code != 0) {
        method_.lastOcspResult = code;
        return std::nullopt;
    }
    NUVASNOcspResponse response(0);
    try {
        NUVASNUtility::setDEREncoding(answer, response);
    } catch (NUVASNException& e) {
        method_.lastOcspResult = e.getError();
        return std::nullopt;
    }
    response.nonceRequired = method_.ocspRequireNonce;
    const int judgement = response.validateNotRevoked(request, certificate_.getCertificate(), issuer_.getCertificate(),
                                                      validator_, factory_);
    method_.lastOcspResult = judgement;
    return judgement;
}

NUVBuffer NUVOcspExchange::bodyFor(const NUVBuffer& url, const NUVASNCBuffer& der, bool& post) {
    if (post) return NUVBuffer(der);
    NUVBuffer text = NUVCPTUtility::encodeData_BASE64(der);
    if (url.size() + text.size() + kGetOverhead <= kMaxGetLength) return text;
    post = true;
    return NUVBuffer(der);
}

void NUVOcspExchange::take(int judgement) {
    const bool fresh = judgement == NUVVAL_OK || judgement == NUVVAL_ERR_REVOKED;
    if (result_ == NUVVAL_ERR_OCSP_REVOKED_STALE && !fresh) return;
    result_ = judgement;
}

bool NUVOcspExchange::decided() const { return result_ == NUVVAL_OK || result_ == NUVVAL_ERR_REVOKED; }
