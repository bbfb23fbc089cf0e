#include "nuvocspsignersearch.h"

#include "crypto/nuvcptalgorithmfactory.h"
#include "crypto/nuvcptutility.h"
#include "nuvasnocspbasicresponse.h"
#include "nuvasnocspresponse.h"
#include "nuvasnrequire.h"
#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvnativevalidator.h"
#include "nuvtracelog.h"
#include "nuvvalerrors.h"
#include "val/nuvdatasource.h"
#include "x509/nuvasnx509certificate.h"

namespace {

bool selfIssued(const NUVASNx509Certificate& certificate) {
    return NUVASNx500Name::compare(certificate.subject(), certificate.issuer()) == 0;
}

}  // namespace

NUVOcspSignerSearch::NUVOcspSignerSearch(const NUVASNOcspBasicResponse& basic, const NUVASNx509Certificate& issuer,
                                         NUVNativeValidator& validator, const NUVCPTAlgorithmFactory& factory)
    : basic_(basic), issuer_(issuer), validator_(validator), factory_(factory) {}

int NUVOcspSignerSearch::run() {
    if (validator_.getResponderNesting() >= kMaxResponderNesting) {
        NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "OCSP responder search stopped: responders nested too deep");
    } else {
        const int rc = basic_.tbsResponseData.write(signedData_);
        if (rc != 0) return rc;
        if (searchResponseCertificates() || verifies(issuer_)) return 0;
        const int status = searchSources();
        if (status != NUVVAL_ERR_SIGNATURE_MISMATCH) return status;
    }
    NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "OCSP Response signature check fail");
    return NUVVAL_ERR_SIGNATURE_MISMATCH;
}

bool NUVOcspSignerSearch::verifies(const NUVASNx509Certificate& candidate) const {
    try {
        return NUVCPTUtility::verifyData(candidate.fields().tbsCertificate.subjectPublicKeyInfo,
                                         basic_.signatureAlgorithm, signedData_, basic_.signature, factory_);
    } catch (NUVException& e) {
        NUVTraceLog::exception(e);
        return false;
    }
}

// The response names no responder for these: any certificate it carries
// that the issuer certified for OCSP signing may have signed it.
bool NUVOcspSignerSearch::searchResponseCertificates() {
    if (!basic_.certs.is_present()) return false;
    const NUVASNOcspCertList& certificates = basic_.certs.inner;
    for (unsigned int i = 0; i < certificates.size(); ++i) {
        const NUVASNx509Certificate& candidate = *certificates.at(i);
        if (isDelegate(candidate) && verifies(candidate) && validateDelegate(candidate)) return true;
    }
    return false;
}

// A delegated responder is one the issuer certified for this very purpose
// (RFC 6960 section 4.2.2.2); a certificate valid for any purpose is not
// thereby one, or any CA's responder could answer for every CA.
bool NUVOcspSignerSearch::isDelegate(const NUVASNx509Certificate& candidate) const {
    return NUVASNOcspResponse::hasOcspSigningPurpose(candidate) &&
           NUVASNx500Name::compare(candidate.issuer(), issuer_.subject()) == 0 &&
           NUVCPTUtility::isSignedBy(candidate, issuer_, factory_);
}

bool NUVOcspSignerSearch::validateDelegate(const NUVASNx509Certificate& candidate) {
    const std::unique_ptr<NUVNativeValidator> copy = responderCopy(candidate);
    const std::unique_ptr<NUVASNCertificateContainer> extra = issuerContainer();
    return validatedBy(*copy, candidate, extra.get());
}

int NUVOcspSignerSearch::searchSources() {
    plainCopy_ = nestedCopy();
    NUVDataSourceList sources;
    NUVASNOcspResponse::collectTrustPointSources(*plainCopy_, sources);
    const size_t trustPoints = sources.size();
    NUVASNOcspResponse::collectCertSources(*plainCopy_, sources);
    for (size_t i = 0; i < sources.size(); ++i) {
        bool found = false;
        const int rc = searchSource(*sources[i], i < trustPoints, found);
        if (rc != 0) return rc;
        if (found) return 0;
    }
    return NUVVAL_ERR_SIGNATURE_MISMATCH;
}

int NUVOcspSignerSearch::searchSource(NUVDataSource& source, bool trusted, bool& found) {
    const NUVASNOcspResponderID& responder = basic_.tbsResponseData.responderID;
    if (responder.selected() == NUVASNOcspResponderID::BY_NAME) {
        const std::unique_ptr<NUVASNCertificateContainer> named(
            source.getCertificatesBySubject(responder.byName.inner));
        for (unsigned int i = 0; i < named->size() && !found; ++i) found = examineGuarded(*named->at(i), trusted);
    }
    if (found || responder.selected() != NUVASNOcspResponderID::BY_KEY) return 0;
    return searchByKey(source, trusted, found);
}

// Sources file certificates by subject; asked for the empty Name they
// answer with every certificate they hold, among which the key is sought.
int NUVOcspSignerSearch::searchByKey(NUVDataSource& source, bool trusted, bool& found) {
    const std::unique_ptr<NUVCPTDigest> digest(factory_.makeSHA1Digest());
    if (digest == nullptr) return NUVVAL_ERR_DIGEST_UNAVAILABLE;
    const NUVASNx500Name everyone(0);
    const std::unique_ptr<NUVASNCertificateContainer> held(source.getCertificatesBySubject(everyone));
    for (unsigned int i = 0; i < held->size() && !found; ++i) {
        bool equal = false;
        const int rc = keyHashMatches(*held->at(i), *digest, equal);
        if (rc != 0) return rc;
        found = equal && examineGuarded(*held->at(i), trusted);
    }
    return 0;
}

int NUVOcspSignerSearch::keyHashMatches(const NUVASNx509Certificate& candidate, NUVCPTDigest& digest,
                                        bool& equal) const {
    const unsigned char* bytes = nullptr;
    unsigned int bits = 0;
    int rc = candidate.fields().tbsCertificate.subjectPublicKeyInfo.subjectPublicKey.get_value(bytes, bits);
    if (rc != 0) return rc;
    digest.init();
    digest.update(NUVASNCBuffer(bytes, bits / 8 + (bits % 8 != 0)));
    const NUVBuffer hash = digest.finish();
    NUVASNOctetString value(0);
    rc = value.set_value(hash.data(), static_cast<unsigned int>(hash.size()));
    if (rc != 0) return rc;
    equal = NUVASNObject::compare(value, basic_.tbsResponseData.responderID.byKey.inner) == 0;
    return 0;
}

bool NUVOcspSignerSearch::examineGuarded(const NUVASNx509Certificate& candidate, bool trusted) {
    try {
        return examine(candidate, trusted);
    } catch (NUVException& e) {
        NUVTraceLog::exception(e);
    } catch (...) {
    }
    return false;
}

// A certificate source is not trusted: its certificates sign only as the
// issuer's delegates. A trust-point source's are trusted responders: a
// self-issued one (a trust anchor) needs no purpose.
bool NUVOcspSignerSearch::examine(const NUVASNx509Certificate& candidate, bool trusted) {
    if (!verifies(candidate)) return false;
    if (!trusted) return isDelegate(candidate) && validateDelegate(candidate);
    if (selfIssued(candidate)) return validatedBy(*plainCopy_, candidate, nullptr);
    if (!NUVASNOcspResponse::validateResponderCertExtensions(candidate)) return false;
    return validatedBy(*responderCopy(candidate), candidate, nullptr);
}

std::unique_ptr<NUVNativeValidator> NUVOcspSignerSearch::nestedCopy() const {
    std::unique_ptr<NUVValidator> copy(validator_.duplicate());
    auto* native = dynamic_cast<NUVNativeValidator*>(copy.get());
    if (native == nullptr) NUV_THROW(NUVVALException, NUVVAL_ERR_INVALID_ARGUMENT, "The validator copy is of no kind");
    copy.release();
    std::unique_ptr<NUVNativeValidator> nested(native);
    nested->setResponderNesting(validator_.getResponderNesting() + 1);
    return nested;
}

std::unique_ptr<NUVNativeValidator> NUVOcspSignerSearch::responderCopy(const NUVASNx509Certificate& responder) const {
    std::unique_ptr<NUVNativeValidator> copy = nestedCopy();
    NUVVALMethod::OBJECT& method = *copy->getMethod();
    method.ocspResponderURL.clear();
    if (NUVASNOcspResponse::isNoCertCRLChecking(responder)) {
        copy->dropCrlDataSources();
        method.ocspUseAIA = 0;
    }
    return copy;
}

bool NUVOcspSignerSearch::validatedBy(NUVNativeValidator& copy, const NUVASNx509Certificate& candidate,
                                      NUVASNCertificateContainer* extra) {
    NUVVALMethod::OBJECT& record = *copy.getMethod();
    record.revocationUndetermined = 0;
    record.revocationUndeterminedInfo = NUVString();
    if (copy.validateCertificate(candidate, extra) != 0) return false;
    if (record.revocationUndetermined) {
        NUVVALMethod::OBJECT& own = *validator_.getMethod();
        own.revocationUndetermined = 1;
        own.revocationUndeterminedInfo += record.revocationUndeterminedInfo;
    }
    return true;
}

std::unique_ptr<NUVASNCertificateContainer> NUVOcspSignerSearch::issuerContainer() const {
    auto container = std::make_unique<NUVASNCertificateContainer>(NUV_OWNING);
    auto copy = std::make_unique<NUVASNx509Certificate>(0);
    NUVASNUtility::setDEREncoding(NUVASNUtility::getDEREncoding(issuer_), *copy);
    container->push_back(copy.release());
    return container;
}
