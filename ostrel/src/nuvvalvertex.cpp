#include "nuvvalvertex.h"

#include "nuvasnutility.h"
#include "nuvtracelog.h"
#include "nuvvalcert.h"
#include "nuvvalerrors.h"
#include "x509/nuvasnoid.h"
#include "x509/nuvasnx509certificate.h"
#include "x509/nuvasnxauthoritykeyid.h"

NUVValVertex::NUVValVertex(NUVValCert* checkObject, NUVNativeValidator::DNIter* issuers)
    : cert(checkObject), issuerIterator(issuers) {
    NUV_TRACE_SCOPE("NUVValVertex::ctor");
    if (cert == nullptr) NUV_THROW(NUVException, NUVVAL_ERR_INVALID_ARGUMENT, "");
    try {
        setAKIDEncoding();
    } catch (...) {
        // No destructor runs for a vertex that was never made; nobody else
        // holds the check object.
        delete cert;
        throw;
    }
}

NUVValVertex::~NUVValVertex() {
    NUV_TRACE_SCOPE("NUVValVertex::dtor");
    delete cert;
    delete issuerIterator;
}

// Only the keyIdentifier names the issuer's key; the issuer name and serial
// fields would tie the certificate to one issuer certificate, which a
// re-issued CA certificate with the same key must still satisfy.
void NUVValVertex::setAKIDEncoding() {
    NUV_TRACE_SCOPE("setAKIDEncoding");
    auto extension = cert->getExtensionAs<NUVASNXAuthorityKeyID>(NUV_EXT_AUTHORITY_KEY_ID);
    if (extension.value == nullptr) return;
    const NUVASNOctetString& keyId = extension.value->keyIdentifier;
    if (!keyId.is_present()) return;
    const unsigned char* bytes = nullptr;
    unsigned int length = 0;
    if (keyId.get_value(bytes, length) == 0) akidKeyId = NUVBuffer(bytes, length);
}

bool NUVValVertex::couldBeMyIssuer(const NUVASNx509Certificate& candidate, bool) {
    NUV_TRACE_SCOPE("couldBeMyIssuer");
    if (akidKeyId.empty() || candidate.extensions() == nullptr) return true;
    const NUVASNx509Extension* subjectKeyId = firstExtension(candidate, NUVASNOID::VALUE_SubjectKeyIdentifier,
                                                             NUVASN_OID_COUNT(NUVASNOID::VALUE_SubjectKeyIdentifier));
    if (subjectKeyId == nullptr || keyIdentifierMatches(*subjectKeyId)) return true;
    NUV_TRACE_LINE(NUV_TRACE_DIAGNOSTIC, [&] {
        return NUVString("Found a matching certificate, but ") + nameText(candidate.subject(), "(Undecipherable name)") +
               " subjectKeyID, doesn't match " +
               nameText(cert->getCertificate().subject(), "(Undecipherable name)") + " AuthorityKeyID.";
    });
    return false;
}

bool NUVValVertex::keyIdentifierMatches(const NUVASNx509Extension& subjectKeyId) const {
    NUVASNOctetString keyId(0);
    const unsigned char* bytes = nullptr;
    unsigned int length = 0;
    int rc = decodeValue(subjectKeyId, keyId);
    if (rc == 0) rc = keyId.get_value(bytes, length);
    if (rc != 0) {
        traceUnreadable(rc);
        return false;
    }
    return akidKeyId.compare(NUVBuffer(bytes, length)) == 0;
}

const NUVASNx509Extension* NUVValVertex::firstExtension(const NUVASNx509Certificate& candidate,
                                                        const unsigned long* arcs, unsigned int count) {
    const NUVASNx509Extensions* extensions = candidate.extensions();
    if (extensions == nullptr) return nullptr;
    // The scan stops at the first match, so a repeated extension further on has no effect here.
    for (unsigned int i = 0; i < extensions->size(); ++i)
        if (extensions->at(i)->extnID.is_equal(arcs, count)) return extensions->at(i);
    return nullptr;
}

int NUVValVertex::decodeValue(const NUVASNx509Extension& extension, NUVASNObject& value) {
    const unsigned char* bytes = nullptr;
    unsigned int length = 0;
    int rc = extension.extnValue.get_value(bytes, length);
    NUVASNCBuffer cursor(bytes, length);
    // After a failed get_value the cursor is not read; the code of that failure is returned
    // instead.
    return rc != 0 ? rc : value.read(cursor);
}

void NUVValVertex::traceUnreadable(int code) {
    NUVTraceLog::exception(NUVASNException(__FILE__, __LINE__, code, NUVString()));
}

NUVString NUVValVertex::nameText(const NUVASNx500Name& name, const char* fallback) {
    // The text serves trace lines only, so a name that cannot be written must not turn a trace
    // into a failure of the search.
    try {
        return NUVASNUtility::getRFC2253String(name, false, NUVASNUtility::RFC2253_DEFAULT);
    } catch (...) {
        return fallback;
    }
}
