#include "nuvvalcrl.h"

#include <memory>

#include "crypto/nuvcptutility.h"
#include "nuvasnrequire.h"
#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvpkixvalidator.h"
#include "nuvsupport.h"
#include "nuvtracelog.h"
#include "nuvvalcert.h"
#include "nuvvalerrors.h"
#include "x509/nuvasncertificatelistex.h"
#include "x509/nuvasngeneralname.h"
#include "x509/nuvasnoid.h"
#include "x509/nuvasnx509certificate.h"
#include "x509/nuvasnxauthoritykeyid.h"
#include "x509/nuvasnxbasicconstraints.h"
#include "x509/nuvasnxissuingdistributionpoint.h"
#include "x509/nuvasnxkeyusage.h"

namespace {
typedef NUVASNSequenceOf<NUVASNGeneralName> GeneralNames;

const NUVValWrapper::KindRow kCrlKinds[] = {
    {NUVASNOID::VALUE_AuthorityKeyIdentifier, NUVASN_OID_COUNT(NUVASNOID::VALUE_AuthorityKeyIdentifier),
     NUV_EXT_AUTHORITY_KEY_ID, newExtensionValue<NUVASNXAuthorityKeyID>},
    {NUVASNOID::VALUE_IssuerAltName, NUVASN_OID_COUNT(NUVASNOID::VALUE_IssuerAltName), NUV_EXT_ISSUER_ALT_NAME,
     newExtensionValue<GeneralNames>},
    {NUVASNOID::VALUE_IssuingDistributionPoint, NUVASN_OID_COUNT(NUVASNOID::VALUE_IssuingDistributionPoint),
     NUV_EXT_ISSUING_DISTRIBUTION_POINT, newExtensionValue<NUVASNXIssuingDistributionPoint>},
};

// CRLReason removeFromCRL: in a delta CRL, the entry lifts an earlier hold.
constexpr long kRemoveFromCRL = 8;

// The entry extensions whose meaning changes nothing this object decides,
// so that a critical one is understood: the reason and the invalidity date.
bool isKnownEntryExtension(const NUVASNObjectID& oid) {
    return nuvasn_oid_is(oid, NUVASNOID::VALUE_ReasonCode) || nuvasn_oid_is(oid, NUVASNOID::VALUE_InvalidityDate);
}

// The entry's reasonCode; unspecified (0) when it carries none.
long reasonOf(const NUVASNRevokedCertificate& entry) {
    const NUVASNx509Extensions& extensions = entry.crlEntryExtensions;
    if (!extensions.is_present()) return 0;
    for (unsigned int i = 0; i < extensions.size(); ++i) {
        const NUVASNx509Extension& extension = *extensions.at(i);
        if (!nuvasn_oid_is(extension.extnID, NUVASNOID::VALUE_ReasonCode)) continue;
        NUVASNEnumerated reason(0);
        requireASN(extension.decode_value_into(reason));
        long value = 0;
        requireASN(reason.get_value(value));
        return value;
    }
    return 0;
}

bool readFlag(const NUVASNBoolean& flag) {
    bool value = false;
    requireASN(flag.get_value(value));
    return value;
}

void traceMismatch() { NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "NUVVAL_ERR_SIGNATURE_MISMATCH"); }

const NUVASNSubjectPublicKeyInfo& keyOf(NUVValCert& issuer) {
    return issuer.getCertificate().fields().tbsCertificate.subjectPublicKeyInfo;
}

const NUVCPTAlgorithmFactory& requireFactory(const NUVCPTAlgorithmFactory* factory) {
    if (factory == nullptr) NUV_THROW(NUVException, NUVVAL_ERR_INVALID_ARGUMENT, "");
    return *factory;
}
}  // namespace

NUVValCRL::NUVValCRL(NUVASNCertificateList* list) : crl(list) {
    if (crl == nullptr) NUV_THROW(NUVException, NUVVAL_ERR_INVALID_ARGUMENT, "");
    try {
        cacheExtensions(crl->tbsCertList.crlExtensions.inner);
    } catch (...) {
        // The CRL was handed over; a failed construction releases it.
        delete crl;
        throw;
    }
}

NUVValCRL::~NUVValCRL() { delete crl; }

NUVValExtensionMapping NUVValCRL::mapExtension(const NUVASNx509Extension& extension) {
    return lookup(extension, kCrlKinds, std::size(kCrlKinds));
}

int NUVValCRL::validate(NUVValCert& subject, NUVValCert& issuer, const NUVASNx500Name* dpName,
                        const NUVASNObject* dpURI, const NUVCPTAlgorithmFactory* factory) {
    NUV_TRACE_SCOPE("NUVValCRL::validate");
    try {
        int status = validateVersion();
        if (status == 0) status = validateInnerOuterSignatureAlgorithm();
        if (status == 0) status = validateValidityTimeFrame(issuer, time(nullptr));
        if (status == 0) status = validateAuthorityKeyIdentifier(issuer);
        if (status == 0) status = validateExtensions(subject, dpName, dpURI);
        if (status == 0 && issuer.getValidator()->isKindOf(NUVPKIXValidator::getClassName()))
            status = validateKeyUsage(issuer);
        if (status == 0) status = validateSignature(issuer, factory);
        if (status == 0) status = validateCertificateInChain(subject);
        return status;
    } catch (NUVASNException& e) {
        NUVTraceLog::exception(e);
        return NUVVAL_ERR_ASN_EXCEPTION;
    } catch (...) {
        return NUVVAL_ERR_UNKNOWN_EXCEPTION;
    }
}

int NUVValCRL::validateVersion() {
    const NUVASNVersion& version = crl->tbsCertList.version;
    if (version.is_present()) {
        long value = 0;
        requireASN(version.get_value(value));
        return value == 1 ? 0 : NUVVAL_ERR_BAD_VERSION;
    }
    return hasCriticalExtension() ? NUVVAL_ERR_CRL_V1_CRITICAL_EXTENSION : 0;
}

int NUVValCRL::validateInnerOuterSignatureAlgorithm() {
    NUV_TRACE_SCOPE("validateInnerOuterSignatureAlgorithm");
    return compareSignatureAlgorithms(crl->tbsCertList.signature, crl->signatureAlgorithm);
}

// An expired CRL is still used: the revocation step sets expired CRLs
// aside and hands them here only when no current one decided.
int NUVValCRL::validateValidityTimeFrame(NUVValCert&, time_t) {
    NUV_TRACE_SCOPE("validateValidityTimeFrame");
    NUVASNOrvelTime now(0);
    requireASN(now.set_now());
    if (NUVASNOrvelTime::compare(now, crl->thisUpdate()) < 0) return NUVVAL_ERR_CRL_NOT_YET_VALID;
    const NUVASNOrvelTime* next = crl->nextUpdate();
    if (next == nullptr || NUVASNOrvelTime::compare(now, *next) <= 0) return 0;
    NUV_TRACE_LINE(NUV_TRACE_DIAGNOSTIC, [&] {
        long seconds = 0;
        char text[26] = "";
        const bool known = next->get_value(seconds) == 0 && nuv_ctime(static_cast<time_t>(seconds), text) != nullptr;
        return NUVString("Warning: using CRL which expired on: ") + (known ? text : "unknown date/time");
    });
    return 0;
}

int NUVValCRL::validateAuthorityKeyIdentifier(NUVValCert& issuer) {
    NUV_TRACE_SCOPE("NUVValCRL::validateAuthorityKeyIdentifier");
    auto subjectKeyId = issuer.getExtensionAs<NUVASNOctetString>(NUV_EXT_SUBJECT_KEY_ID);
    auto authorityKeyId = getExtensionAs<NUVASNXAuthorityKeyID>(NUV_EXT_AUTHORITY_KEY_ID);
    if (subjectKeyId.value == nullptr || authorityKeyId.value == nullptr ||
        !authorityKeyId.value->keyIdentifier.is_present())
        return 0;
    const unsigned char* expected = nullptr;
    const unsigned char* named = nullptr;
    unsigned int expectedLength = 0;
    unsigned int namedLength = 0;
    requireASN(subjectKeyId.value->get_value(expected, expectedLength));
    requireASN(authorityKeyId.value->keyIdentifier.get_value(named, namedLength));
    const bool same = NUVASNCBuffer::compare(NUVASNCBuffer(expected, expectedLength),
                                             NUVASNCBuffer(named, namedLength)) == 0;
    return same ? 0 : NUVVAL_ERR_CRL_AKI_MISMATCH;
}

int NUVValCRL::validateExtensions(NUVValCert& subject, const NUVASNx500Name* dpName, const NUVASNObject* dpURI) {
    NUV_TRACE_SCOPE("validateExtensions");
    int status = validateEntryExtensions();
    if (status != 0 || !hasExtensions()) return status;
    delta = carriesDeltaIndicator();
    if (hasUnknownCriticalExtension() && !unknownCriticalIsDeltaOnly()) return NUVVAL_ERR_UNKNOWN_CRITICAL_EXTENSION;
    if (hasDuplicateExtension()) return NUVVAL_ERR_DUPLICATE_EXTENSION;
    status = validateIssuerAltName();
    if (status == 0) status = validateIssuingDistributionPoint(subject, dpName, dpURI);
    return status;
}

// The list tells the critical extensions of its entries without a walk
// over every entry, which for a large CRL would cost more than the rest of
// its check.
int NUVValCRL::validateEntryExtensions() const {
    for (const NUVASNObjectID* id : crl->tbsCertList.revokedCertificates.critical_extension_ids())
        if (!isKnownEntryExtension(*id)) return NUVVAL_ERR_UNKNOWN_CRITICAL_EXTENSION;
    return 0;
}

bool NUVValCRL::carriesDeltaIndicator() const {
    const NUVASNx509Extensions* extensions = crl->extensions();
    for (unsigned int i = 0; extensions != nullptr && i < extensions->size(); ++i)
        if (nuvasn_oid_is(extensions->at(i)->extnID, NUVASNOID::VALUE_DeltaCRLIndicator)) return true;
    return false;
}

bool NUVValCRL::unknownCriticalIsDeltaOnly() const {
    const NUVASNx509Extensions* extensions = crl->extensions();
    for (unsigned int i = 0; extensions != nullptr && i < extensions->size(); ++i) {
        const NUVASNx509Extension& extension = *extensions->at(i);
        if (extension.is_critical() && lookup(extension, kCrlKinds, std::size(kCrlKinds)).factory == nullptr &&
            !nuvasn_oid_is(extension.extnID, NUVASNOID::VALUE_DeltaCRLIndicator))
            return false;
    }
    return true;
}

int NUVValCRL::validateIssuerAltName() {
    NUV_TRACE_SCOPE("validateIssuerAltName");
    auto names = getExtensionAs<GeneralNames>(NUV_EXT_ISSUER_ALT_NAME);
    if (names.value == nullptr || !names.critical) return 0;
    return recogniseGeneralNameForm(*names.value) ? 0 : NUVVAL_ERR_CRITICAL_ISSUERALTNAME;
}

int NUVValCRL::validateIssuingDistributionPoint(NUVValCert& subject, const NUVASNx500Name* dpName,
                                                const NUVASNObject* dpURI) {
    NUV_TRACE_SCOPE("validateIssuingDistributionPoint");
    auto extension = getExtensionAs<NUVASNXIssuingDistributionPoint>(NUV_EXT_ISSUING_DISTRIBUTION_POINT);
    if (extension.value == nullptr) return 0;
    const NUVASNXIssuingDistributionPoint& idp = *extension.value;
    if (readFlag(idp.indirectCRL)) return NUVVAL_ERR_INDIRECT_CRL;
    const int status = validateScope(subject, idp);
    if (status != 0) return status;
    if (idp.distributionPoint.is_present()) return matchDistributionPoint(idp, dpName, dpURI);
    return subject.getExtension(NUV_EXT_CRL_DISTRIBUTION_POINTS).value != nullptr
               ? NUVVAL_ERR_IDP_NO_DISTRIBUTIONPOINT
               : 0;
}

// A CRL decides only for the certificates it covers (RFC 5280 section
// 6.3.3 (b)(2)): a CA certificate is one whose BasicConstraints say cA.
int NUVValCRL::validateScope(NUVValCert& subject, const NUVASNXIssuingDistributionPoint& idp) {
    if (readFlag(idp.onlyContainsAttributeCerts)) return NUVVAL_ERR_IDP_NAME_MISMATCH;
    const bool usersOnly = readFlag(idp.onlyContainsUserCerts);
    const bool authoritiesOnly = readFlag(idp.onlyContainsCACerts);
    if (!usersOnly && !authoritiesOnly) return 0;
    bool ca = false;
    auto basic = subject.getExtensionAs<NUVASNXBasicConstraints>(NUV_EXT_BASIC_CONSTRAINTS);
    if (basic.value != nullptr) requireASN(basic.value->cA.get_value(ca));
    return (usersOnly && ca) || (authoritiesOnly && !ca) ? NUVVAL_ERR_IDP_NAME_MISMATCH : 0;
}

int NUVValCRL::matchDistributionPoint(const NUVASNXIssuingDistributionPoint& idp, const NUVASNx500Name* dpName,
                                      const NUVASNObject* dpURI) {
    const NUVASNDistributionPointName& point = idp.distributionPoint.inner;
    if (point.selected() != NUVASNDistributionPointName::FULL_NAME) return NUVVAL_ERR_IDP_NAME_MISMATCH;
    for (unsigned int i = 0; i < point.fullName.size(); ++i) {
        const NUVASNGeneralName& name = *point.fullName.at(i);
        if (name.selected() == NUVASNGeneralName::DIRECTORY_NAME && dpName != nullptr &&
            NUVASNx500Name::compare(name.directoryName.inner, *dpName) == 0)
            return 0;
        if (name.selected() == NUVASNGeneralName::URI && dpURI != nullptr &&
            NUVASNObject::compare(name.uniformResourceIdentifier, *dpURI) == 0)
            return 0;
    }
    return NUVVAL_ERR_IDP_NAME_MISMATCH;
}

int NUVValCRL::validateKeyUsage(NUVValCert& issuer) {
    NUV_TRACE_SCOPE("NUVValCRL::validateKeyUsage");
    auto keyUsage = issuer.getExtensionAs<NUVASNXKeyUsage>(NUV_EXT_KEY_USAGE);
    if (keyUsage.value == nullptr) return 0;
    if (!keyUsage.value->is_valid()) requireASN(NUVASN_ERR_INVALID);
    return keyUsage.value->get_bit(NUVASNXKeyUsage::cRLSign) ? 0 : NUVVAL_ERR_KEYUSAGE;
}

int NUVValCRL::validateSignature(NUVValCert& issuer, const NUVCPTAlgorithmFactory* factory) {
    NUV_TRACE_SCOPE("validateSignature");
    const NUVCPTAlgorithmFactory& algorithms = requireFactory(factory);
    try {
        // A view of the encoding: a copy of a large CRL's signed part would
        // cost as much as the digest of it.
        const NUVASNCBuffer tbs = crl->tbsCertList.get_encoding();
        if (tbs.length == 0) requireASN(NUVASN_ERR_INVALID);
        if (NUVCPTUtility::verifyData(keyOf(issuer), crl->signatureAlgorithm, tbs, crl->signature, algorithms))
            return 0;
        traceMismatch();
    } catch (NUVException& e) {
        NUVTraceLog::exception(e);
    }
    return validateSignatureEx(issuer, factory);
}

int NUVValCRL::validateSignatureEx(NUVValCert& issuer, const NUVCPTAlgorithmFactory* factory) {
    NUV_TRACE_SCOPE("validateSignatureEx");
    const NUVCPTAlgorithmFactory& algorithms = requireFactory(factory);
    try {
        NUVASNCertificateListEx received(0);
        NUVASNUtility::setDEREncoding(NUVASNUtility::getDEREncoding(*crl), received);
        if (NUVCPTUtility::verifyData(keyOf(issuer), received.signatureAlgorithm, received.signed_encoding(),
                                      received.signature, algorithms))
            return 0;
        traceMismatch();
    } catch (NUVException& e) {
        NUVTraceLog::exception(e);
    }
    return NUVVAL_ERR_SIGNATURE_MISMATCH;
}

// A delta CRL only ever revokes: an entry that lifts a hold, or no entry,
// leaves it rejected, so that the complete CRL decides.
int NUVValCRL::validateCertificateInChain(NUVValCert& subject) {
    NUV_TRACE_SCOPE("NUVValCRL::validateCertificateInChain");
    NUVASNRevokedCertificate entry(0);
    const bool revoked = findRevocation(subject, entry) && (!delta || reasonOf(entry) != kRemoveFromCRL);
    if (revoked) NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "Certificate Found");
    if (revoked) return 0;
    return delta ? NUVVAL_ERR_UNKNOWN_CRITICAL_EXTENSION : NUVVAL_ERR_CRL_NOT_REVOKED;
}

bool NUVValCRL::findRevocation(NUVValCert& subject, NUVASNRevokedCertificate& entry) const {
    if (!crl->tbsCertList.revokedCertificates.is_present()) return false;
    NUVASNOrvelTime now(0);
    requireASN(now.set_now());
    if (!crl->tbsCertList.findRevokedCertificate(subject.getCertificate().serial(), entry)) return false;
    return NUVASNOrvelTime::compare(entry.revocationDate, now) < 0;
}

unsigned int NUVValCRL::coveredReasons() {
    auto idp = getExtensionAs<NUVASNXIssuingDistributionPoint>(NUV_EXT_ISSUING_DISTRIBUTION_POINT);
    if (idp.value == nullptr || !idp.value->onlySomeReasons.is_present()) return kAllReasons;
    unsigned int reasons = 0;
    requireASN(idp.value->onlySomeReasons.get_value(reasons));
    return reasons & kAllReasons;
}
