#include "nuvvalcert.h"

#include <memory>

#include "crypto/nuvcptutility.h"
#include "nuvasnrequire.h"
#include "nuvchainstate.h"
#include "nuvexception.h"
#include "nuvnativevalidator.h"
#include "nuvocspexchange.h"
#include "nuvrevocationcheck.h"
#include "nuvtracelog.h"
#include "nuvvalerrors.h"
#include "sys/nuvsysclock.h"
#include "x509/nuvasngeneralname.h"
#include "x509/nuvasnoid.h"
#include "x509/nuvasnx509certificate.h"
#include "x509/nuvasnxbasicconstraints.h"
#include "x509/nuvasnxkeyusage.h"
#include "x509/nuvasnxauthoritykeyid.h"
#include "x509/nuvasnxprivatekeyusageperiod.h"
#include "x509/nuvasndistributionpoint.h"
#include "x509/nuvasnaccessdescription.h"

namespace {
typedef NUVASNSequenceOf<NUVASNGeneralName> GeneralNames;

const NUVValWrapper::KindRow kCertKinds[] = {
    {NUVASNOID::VALUE_AuthorityKeyIdentifier, NUVASN_OID_COUNT(NUVASNOID::VALUE_AuthorityKeyIdentifier),
     NUV_EXT_AUTHORITY_KEY_ID, newExtensionValue<NUVASNXAuthorityKeyID>},
    {NUVASNOID::VALUE_SubjectKeyIdentifier, NUVASN_OID_COUNT(NUVASNOID::VALUE_SubjectKeyIdentifier),
     NUV_EXT_SUBJECT_KEY_ID, newExtensionValue<NUVASNOctetString>},
    {NUVASNOID::VALUE_KeyUsage, NUVASN_OID_COUNT(NUVASNOID::VALUE_KeyUsage), NUV_EXT_KEY_USAGE,
     newExtensionValue<NUVASNXKeyUsage>},
    {NUVASNOID::VALUE_ExtendedKeyUsage, NUVASN_OID_COUNT(NUVASNOID::VALUE_ExtendedKeyUsage),
     NUV_EXT_EXTENDED_KEY_USAGE, newExtensionValue<NUVASNSequenceOf<NUVASNObjectID>>},
    {NUVASNOID::VALUE_PrivateKeyUsagePeriod, NUVASN_OID_COUNT(NUVASNOID::VALUE_PrivateKeyUsagePeriod),
     NUV_EXT_PRIVATE_KEY_USAGE_PERIOD, newExtensionValue<NUVASNXPrivateKeyUsagePeriod>},
    {NUVASNOID::VALUE_SubjectAltName, NUVASN_OID_COUNT(NUVASNOID::VALUE_SubjectAltName), NUV_EXT_SUBJECT_ALT_NAME,
     newNonEmptyExtensionValue<GeneralNames>},
    {NUVASNOID::VALUE_IssuerAltName, NUVASN_OID_COUNT(NUVASNOID::VALUE_IssuerAltName), NUV_EXT_ISSUER_ALT_NAME,
     newNonEmptyExtensionValue<GeneralNames>},
    {NUVASNOID::VALUE_BasicConstraints, NUVASN_OID_COUNT(NUVASNOID::VALUE_BasicConstraints),
     NUV_EXT_BASIC_CONSTRAINTS, newExtensionValue<NUVASNXBasicConstraints>},
    {NUVASNOID::VALUE_CRLDistributionPoints, NUVASN_OID_COUNT(NUVASNOID::VALUE_CRLDistributionPoints),
     NUV_EXT_CRL_DISTRIBUTION_POINTS, newExtensionValue<NUVASNSequenceOf<NUVASNDistributionPoint>>},
    {NUVASNOID::VALUE_AuthorityInfoAccess, NUVASN_OID_COUNT(NUVASNOID::VALUE_AuthorityInfoAccess),
     NUV_EXT_AUTHORITY_INFO_ACCESS, newExtensionValue<NUVASNSequenceOf<NUVASNAccessDescription>>},
};

// A time of the validity check: `known` is false for a bound that does
// not read.
struct Instant {
    bool known;
    long seconds;
};

Instant instantOf(const NUVASNOrvelTime& time) {
    Instant instant{false, 0};
    instant.known = time.get_value(instant.seconds) == 0;
    return instant;
}

// As NUVASNOrvelTime::compare: an unreadable time comes before every
// readable one and equals another unreadable one.
int compareInstants(const Instant& a, const Instant& b) {
    if (!a.known || !b.known) return a.known == b.known ? 0 : (a.known ? 1 : -1);
    return a.seconds < b.seconds ? -1 : (a.seconds > b.seconds ? 1 : 0);
}

// 1950-01-01 and 2050-01-01 in seconds since the epoch: the host clock
// is always a UTCTime between them, and needs no time object to say so.
constexpr long kUtcTimeFirst = -631152000L;
constexpr long kUtcTimeEnd = 2524608000L;

// The host clock in seconds. A clock outside those years fails as the time
// object set to it fails, with its code.
long clockSeconds() {
    const long seconds = static_cast<long>(NUVSysClock::now());
    if (seconds >= kUtcTimeFirst && seconds < kUtcTimeEnd) return seconds;
    NUVASNOrvelTime now(0);
    requireASN(now.set_seconds(seconds));
    return seconds;
}

}  // namespace

NUVValCert::NUVValCert(NUVASNx509Certificate* cert, NUVValidator* owner, bool cacheNow)
    : certificate(cert), validator(owner) {
    NUV_TRACE_SCOPE("NUVValCert::ctor");
    if (certificate == nullptr) NUV_THROW(NUVException, NUVVAL_ERR_INVALID_ARGUMENT, "");
    if (!cacheNow) return;
    try {
        cacheExtensions(certificate->fields().tbsCertificate.extensions.inner);
    } catch (...) {
        // The certificate was handed over; a failed construction releases it.
        delete certificate;
        throw;
    }
}

// The validator is not deleted here: it belongs to someone else and must live at least as long as
// this object.
NUVValCert::~NUVValCert() {
    NUV_TRACE_SCOPE("NUVValCert::dtor");
    delete certificate;
}

// Passes ownership to the caller and leaves null behind, so the destructor then deletes nothing.
// The checks dereference the certificate untested and must not run afterwards.
NUVASNx509Certificate* NUVValCert::releaseCertificate() {
    NUVASNx509Certificate* released = certificate;
    certificate = nullptr;
    return released;
}

NUVValExtensionMapping NUVValCert::mapExtension(const NUVASNx509Extension& extension) {
    NUV_TRACE_SCOPE("mapExtension");
    return lookup(extension, kCertKinds, std::size(kCertKinds));
}

int NUVValCert::validate(NUVValCert& issuer, NUVChainState& state, const NUVDataSourceList& crlSources,
                         const NUVCPTAlgorithmFactory* factory) {
    NUV_TRACE_SCOPE("validate");
    // Position 1 is the trust anchor, which is accepted for being configured rather than for its
    // signature; signature and revocation steps are therefore skipped for it.
    bool anchor = state.position == 1;
    int status = validateNameChaining(issuer, state);
    if (status == 0) status = validateInnerOuterSignatureAlgorithm();
    if (status == 0 && !anchor) status = validateSignature(issuer, factory);
    if (status == 0) status = validateVersion();
    if (status == 0) status = validateValidityTimeFrame(issuer, time(nullptr));
    if (status == 0) status = validateExtensions(issuer, state);
    if (status == 0 && !anchor) status = validateNotRevoked(issuer, state, crlSources, factory);
    return status;
}

int NUVValCert::validateNameChaining(NUVValCert& issuer, NUVChainState&) {
    NUV_TRACE_SCOPE("validateNameChaining");
    const NUVASNx500Name& issuerSubject = issuer.certificate->subject();
    const NUVASNx500Name& issuerName = certificate->issuer();
    if (issuerSubject.get_child_count() == 0 || issuerName.get_child_count() == 0) return NUVVAL_ERR_EMPTY_ISSUER_NAME;
    return NUVASNx500Name::compare(issuerName, issuerSubject) == 0 ? 0 : NUVVAL_ERR_ISSUER_NAME_MISMATCH;
}

int NUVValCert::validateInnerOuterSignatureAlgorithm() {
    NUV_TRACE_SCOPE("validateInnerOuterSignatureAlgorithm");
    return compareSignatureAlgorithms(certificate->fields().tbsCertificate.signature,
                                      certificate->fields().signatureAlgorithm);
}

int NUVValCert::validateSignature(NUVValCert& issuer, const NUVCPTAlgorithmFactory* factory) {
    NUV_TRACE_SCOPE("validateSignature");
    if (factory == nullptr) NUV_THROW(NUVException, NUVVAL_ERR_INVALID_ARGUMENT, "");
    return NUVCPTUtility::isSignedBy(*certificate, *issuer.certificate, *factory) ? 0 : NUVVAL_ERR_SIGNATURE_MISMATCH;
}

int NUVValCert::validateVersion() {
    NUV_TRACE_SCOPE("validateVersion");
    const NUVASNTBSCertificate& tbs = certificate->fields().tbsCertificate;
    // Only a version that cannot be read is an exception; any value read,
    // negative ones included, is a version or not.
    long version = 0;
    requireASN(tbs.version.inner.get_value(version));
    switch (version) {
    case 0:
        if (hasExtensions()) return NUVVAL_ERR_UNEXPECTED_EXTENSIONS;
        return (tbs.issuerUniqueID.is_present() || tbs.subjectUniqueID.is_present()) ? NUVVAL_ERR_V1_UNIQUE_ID : 0;
    case 1:
        return hasExtensions() ? NUVVAL_ERR_UNEXPECTED_EXTENSIONS : 0;
    case 2:
        return 0;
    default:
        return NUVVAL_ERR_BAD_VERSION;
    }
}

// The validation time is the host clock, which a host may fix; both bounds
// are inclusive. Each bound is read once, and the times are compared as
// seconds in the order NUVASNOrvelTime::compare gives them.
int NUVValCert::validateValidityTimeFrame(NUVValCert&, time_t) {
    NUV_TRACE_SCOPE("validateValidityTimeFrame");
    const Instant now{true, clockSeconds()};
    const NUVASNValidity& validity = certificate->fields().tbsCertificate.validity;
    const Instant notBefore = instantOf(validity.notBefore);
    const Instant notAfter = instantOf(validity.notAfter);
    if (compareInstants(notAfter, notBefore) < 0) return NUVVAL_ERR_VALIDITY_INVERTED;
    if (compareInstants(now, notBefore) < 0) return NUVVAL_ERR_NOT_YET_VALID;
    if (compareInstants(now, notAfter) > 0) return NUVVAL_ERR_EXPIRED;
    return 0;
}

int NUVValCert::validateNotRevoked(NUVValCert& issuer, NUVChainState& state, const NUVDataSourceList& crlSources,
                                   const NUVCPTAlgorithmFactory* factory) {
    NUV_TRACE_SCOPE("validateNotRevoked");
    return NUVRevocationCheck(*this, issuer, state, crlSources, factory).run();
}

int NUVValCert::validateNotRevokedOCSP(NUVValCert& issuer, NUVChainState&, const NUVCPTAlgorithmFactory* factory) {
    return NUVOcspExchange(*this, issuer, factory).run();
}

int NUVValCert::validateExtensions(NUVValCert&, NUVChainState& state) {
    NUV_TRACE_SCOPE("validateExtensions");
    if (!hasExtensions()) return requireBasicConstraints(state);
    if (hasUnknownCriticalExtension()) return NUVVAL_ERR_UNKNOWN_CRITICAL_EXTENSION;
    if (hasDuplicateExtension()) return NUVVAL_ERR_DUPLICATE_EXTENSION;
    decodeCriticalExtensions();
    int status = validateIssuerAltName();
    if (status == 0) status = validateSubjectAltName();
    if (status == 0 && !state.isLast()) status = validateKeyUsage();
    if (status == 0) status = validateBasicConstraints(state);
    return status;
}

int NUVValCert::validateAltName(int kind, int status) {
    auto names = getExtensionAs<GeneralNames>(kind);
    if (names.value == nullptr || !names.critical) return 0;
    return recogniseGeneralNameForm(*names.value) ? 0 : status;
}

int NUVValCert::validateIssuerAltName() {
    NUV_TRACE_SCOPE("validateIssuerAltName");
    return validateAltName(NUV_EXT_ISSUER_ALT_NAME, NUVVAL_ERR_CRITICAL_ISSUERALTNAME);
}

int NUVValCert::validateSubjectAltName() {
    NUV_TRACE_SCOPE("validateSubjectAltName");
    return validateAltName(NUV_EXT_SUBJECT_ALT_NAME, NUVVAL_ERR_CRITICAL_SUBJECTALTNAME);
}

int NUVValCert::validateKeyUsage() {
    NUV_TRACE_SCOPE("validateKeyUsage");
    // A KeyUsage binds the key whether or not it is marked critical
    // (RFC 5280 section 4.2.1.3): a CA key without keyCertSign may not
    // sign certificates.
    auto keyUsage = getExtensionAs<NUVASNXKeyUsage>(NUV_EXT_KEY_USAGE);
    if (keyUsage.value == nullptr) return 0;
    const NUVASNXKeyUsage& usage = *keyUsage.value;
    if (!usage.is_valid()) requireASN(NUVASN_ERR_INVALID);
    bool certSign = usage.get_bit(NUVASNXKeyUsage::keyCertSign);
    bool crlSign = usage.get_bit(NUVASNXKeyUsage::cRLSign);
    int status = certSign ? 0 : NUVVAL_ERR_KEYUSAGE;
    auto basic = getExtensionAs<NUVASNXBasicConstraints>(NUV_EXT_BASIC_CONSTRAINTS);
    if (basic.value != nullptr) {
        bool ca = false;
        requireASN(basic.value->cA.get_value(ca));
        if (!ca && (certSign || crlSign)) status = NUVVAL_ERR_KEYUSAGE_NOT_CA;
    }
    return status;
}

int NUVValCert::validateBasicConstraints(NUVChainState& state) {
    NUV_TRACE_SCOPE("validateBasicConstraints");
    auto basic = getExtensionAs<NUVASNXBasicConstraints>(NUV_EXT_BASIC_CONSTRAINTS);
    if (basic.value == nullptr) return requireBasicConstraints(state);
    const NUVASNXBasicConstraints& constraints = *basic.value;
    bool ca = false;
    requireASN(constraints.cA.get_value(ca));
    bool hasPathLen = constraints.pathLenConstraint.is_present();
    if (ca) {
        if (!hasPathLen || state.isLast()) return 0;
        long pathLen = 0;
        requireASN(constraints.pathLenConstraint.get_value(pathLen));
        // pathLenConstraint is INTEGER (0..MAX): a negative value is a
        // malformed extension, not the absence of a limit.
        if (pathLen < 0) requireASN(NUVASN_ERR_BAD_VALUE);
        uint64_t limit = state.length - state.position - 1;
        return static_cast<uint64_t>(pathLen) < limit ? NUVVAL_ERR_PATHLEN_EXCEEDED : 0;
    }
    if (!state.isLast()) return NUVVAL_ERR_NOT_CA;
    if (hasPathLen)
        NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC,
                       "Warning: Bad certificate--BasicConstraints.pathLength specified for non-CA certificate, "
                       "ignoring error.");
    return 0;
}

int NUVValCert::validateAuthorityKeyIdentifier(NUVValCert&) {
    NUV_TRACE_SCOPE("validateAuthorityKeyIdentifier");
    return 0;
}

int NUVValCert::validateSubjectKeyIdentifier() {
    NUV_TRACE_SCOPE("validateSubjectKeyIdentifier");
    return 0;
}

int NUVValCert::validatePrivateKeyUsagePeriod() {
    NUV_TRACE_SCOPE("validatePrivateKeyUsagePeriod");
    return 0;
}

NUVValidator* NUVValCert::getValidator() { return validator; }

const NUVVALMethod::OBJECT& NUVValCert::options() { return *validator->getMethod(); }

// A v3 certificate is a CA only by its BasicConstraints (RFC 5280 section
// 6.1.4 (k)), so one without them may not issue. Whether a v1 or v2
// certificate, which cannot carry them, may act as a CA is the method
// object's choice.
int NUVValCert::requireBasicConstraints(const NUVChainState& state) {
    if (state.isLast()) return 0;
    if (certificate->get_version() >= 2) return NUVVAL_ERR_NOT_CA;
    bool native = validator->isKindOf(NUVNativeValidator::getClassName());
    return (native && options().requireCABasicConstraints) ? NUVVAL_ERR_NOT_CA : 0;
}
