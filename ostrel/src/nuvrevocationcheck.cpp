#include "nuvrevocationcheck.h"

#include "nuvasnrequire.h"
#include "nuvasnutility.h"
#include "nuvchainstate.h"
#include "nuvcrlfetcher.h"
#include "nuvcrlsearchnames.h"
#include "nuvsupport.h"
#include "nuvtracelog.h"
#include "nuvutility.h"
#include "nuvvalcert.h"
#include "nuvvalcrl.h"
#include "nuvvalerrors.h"
#include "val/nuvvalidator.h"
#include "x509/nuvasndistributionpoint.h"
#include "x509/nuvasnx509certificate.h"
#include "x509/nuvasnxbasicconstraints.h"

namespace {
typedef NUVASNSequenceOf<NUVASNDistributionPoint> DistributionPoints;

NUVString nameText(const NUVASNx500Name& name) {
    return NUVASNUtility::getRFC2253String(name, false, NUVASNUtility::RFC2253_DEFAULT);
}
}  // namespace

NUVRevocationCheck::NUVRevocationCheck(NUVValCert& certificate, NUVValCert& issuer, NUVChainState& state,
                                       const NUVDataSourceList& crlSources, const NUVCPTAlgorithmFactory* factory)
    : certificate_(certificate), issuer_(issuer), state_(state), crlSources_(crlSources), factory_(factory) {}

int NUVRevocationCheck::run() {
    auto points = certificate_.getExtensionAs<DistributionPoints>(NUV_EXT_CRL_DISTRIBUTION_POINTS);
    const bool critical = points.value != nullptr && points.critical;
    if (consultOcsp(critical)) return status_;
    if (crlSources_.empty()) return withoutCrlSources(critical);
    NUVCrlSearchNames names(points.value, certificate_.getCertificate(),
                            certificate_.getValidator()->getMethod()->ignoreURIDistributionPoints != 0);
    searchCrls(names, critical);
    if (!settled_) recordUndetermined();
    return status_;
}

// OCSP is asked only where the distribution points are not critical: a
// critical one says revocation is to be looked up there.
bool NUVRevocationCheck::consultOcsp(bool criticalPoints) {
    const NUVVALMethod::OBJECT& method = *certificate_.getValidator()->getMethod();
    const bool namesResponder =
        method.ocspUseAIA && certificate_.getExtension(NUV_EXT_AUTHORITY_INFO_ACCESS).value != nullptr;
    if (criticalPoints || (!namesResponder && method.ocspResponderURL.empty())) return false;
    const int answer = certificate_.validateNotRevokedOCSP(issuer_, state_, factory_);
    if (answer == 0 || answer == NUVVAL_ERR_REVOKED) {
        status_ = answer;
        return true;
    }
    ocspConsulted_ = true;
    if (answer == NUVVAL_ERR_OCSP_REVOKED_STALE) {
        status_ = NUVVAL_ERR_REVOKED;
    } else if (answer != NUVVAL_ERR_OCSP_GOOD_STALE) {
        NUV_TRACE_LINE(NUV_TRACE_DIAGNOSTIC,
                       [&] { return NUVString("validateNotRevokedOCSP - ") + NUVUtility::getErrorString(answer); });
    }
    return false;
}

int NUVRevocationCheck::withoutCrlSources(bool criticalPoints) {
    if (criticalPoints) return NUVVAL_ERR_CRITICAL_CRLDP_NO_SOURCE;
    if (ocspConsulted_) recordUndetermined();
    return status_;
}

// The walk by distribution-point name goes on after a CRL that does not
// list the certificate, for a later one may; the walks by URI and by
// issuer name stop once the question is settled.
void NUVRevocationCheck::searchCrls(NUVCrlSearchNames& names, bool criticalPoints) {
    if (names.dpNames.empty() && names.dpURIs.empty() && criticalPoints)
        status_ = NUVVAL_ERR_CRITICAL_CRLDP_UNUSABLE;
    NUVCrlFetcher fetcher(certificate_, asksAsCA(),
                          [this](std::unique_ptr<NUVASNCertificateList> crl, const NUVCrlLocation& from,
                                 const NUVASNOrvelTime& now) { return takeCrl(std::move(crl), from, now); });
    walk(names.dpNames, false, fetcher);
    walk(names.dpURIs, true, fetcher);
    if (criticalPoints && !settled_ && !fetcher.answered()) status_ = NUVVAL_ERR_CRITICAL_CRLDP_UNUSABLE;
    walk(names.issuerNames, true, fetcher);
    if (!fetcher.answered()) {
        if (status_ == 0) status_ = NUVVAL_ERR_NO_CRL;
    } else if (!settled_) {
        tryExpiredCrls();
    }
}

void NUVRevocationCheck::walk(const std::vector<NUVCrlLocation>& locations, bool untilSettled,
                              NUVCrlFetcher& fetcher) {
    for (const NUVCrlLocation& location : locations) {
        if (status_ != 0 || (untilSettled && settled_)) return;
        for (auto source = crlSources_.begin(); source != crlSources_.end() && status_ == 0; ++source)
            fetcher.fetch(**source, location);
    }
}

bool NUVRevocationCheck::takeCrl(std::unique_ptr<NUVASNCertificateList> crl, const NUVCrlLocation& from,
                                 const NUVASNOrvelTime& now) {
    const NUVASNOrvelTime* nextUpdate = crl->nextUpdate();
    if (nextUpdate != nullptr && NUVASNOrvelTime::compare(*nextUpdate, now) < 0) {
        expired_.insert(std::move(crl), from);
        return status_ == 0;
    }
    NUVValCRL check(crl.release());
    judge(check, check.validate(certificate_, issuer_, from.name, from.uri, factory_), from);
    return status_ == 0;
}

// A CRL that does not list the certificate speaks only for the reasons it
// covers and its distribution point serves (RFC 5280 section 6.3.3): the
// question is settled once such CRLs cover every reason.
void NUVRevocationCheck::judge(NUVValCRL& crl, int result, const NUVCrlLocation& from) {
    if (result == 0) {
        status_ = NUVVAL_ERR_REVOKED;
        settled_ = true;
    } else if (result == NUVVAL_ERR_CRL_NOT_REVOKED) {
        reasonsChecked_ |= crl.coveredReasons() & from.reasons;
        settled_ = settled_ || reasonsChecked_ == NUVValCRL::kAllReasons;
    } else {
        traceRejectedCRL(crl.getCRL().tbsCertList, result);
    }
}

// An expired CRL that does not list the certificate ends the fallback.
void NUVRevocationCheck::tryExpiredCrls() {
    int lastResult = 0;
    while (!expired_.empty() && status_ == 0 && lastResult != NUVVAL_ERR_CRL_NOT_REVOKED) {
        NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "Trying Old CRL's");
        try {
            NUVExpiredCrlMap::Entry entry = expired_.takeFirst();
            NUVValCRL check(entry.crl.release());
            lastResult = check.validate(certificate_, issuer_, entry.location.name, entry.location.uri, factory_);
        } catch (NUVException& e) {
            NUVTraceLog::exception(e);
            continue;
        }
        if (lastResult != 0) continue;
        NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "Revoked by Old CRL");
        status_ = NUVVAL_ERR_REVOKED;
    }
}

// Every certificate above the target is a CA by its place in the chain.
bool NUVRevocationCheck::asksAsCA() {
    if (!state_.isLast()) return true;
    auto basic = certificate_.getExtensionAs<NUVASNXBasicConstraints>(NUV_EXT_BASIC_CONSTRAINTS);
    bool ca = false;
    if (basic.value != nullptr) requireASN(basic.value->cA.get_value(ca));
    return ca;
}

void NUVRevocationCheck::recordUndetermined() {
    NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "Failed to determined revocation status");
    NUVVALMethod::OBJECT& method = *certificate_.getValidator()->getMethod();
    method.revocationUndetermined = 1;
    const NUVASNx509Certificate& certificate = certificate_.getCertificate();
    NUVString text = NUVString("[IssuerName=]") + nameText(issuer_.getCertificate().subject()) + "[Serial#=]";
    const unsigned char* serial = nullptr;
    unsigned int length = 0;
    if (certificate.serial().get_value(serial, length) == 0) text += NUVUtility::binaryToHexString(serial, length);
    text += NUVString("[SubjectName=]") + nameText(certificate.subject());
    method.revocationUndeterminedInfo += text;
}

void NUVRevocationCheck::traceRejectedCRL(const NUVASNTBSCertList& tbs, int reason) {
    NUV_TRACE_LINES(NUV_TRACE_DIAGNOSTIC, [&](std::ostream& out) {
        out << std::endl << "Rejected CRL" << std::endl << "  Issuer: ";
        try {
            out << nameText(tbs.issuer);
        } catch (...) {
            out << "Unable to determine";
        }
        out << std::endl << "  Issued: ";
        long seconds = 0;
        char issued[26] = "";
        if (tbs.thisUpdate.get_value(seconds) == 0 && nuv_ctime(static_cast<time_t>(seconds), issued) != nullptr)
            out << issued;
        else
            out << "Unable to determine" << std::endl;
        out << "  Reason: " << NUVUtility::getErrorString(reason) << std::endl;
    });
}
