#include "nuvutility.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "asnbase/nuvasnerrors.h"
#include "nuvbuffer.h"
#include "nuvvalerrors.h"
#include "val/nuvdirerrors.h"
#include "val/nuvhttperrors.h"

namespace {

// One row of the table. The text is a string literal, so the pointer stays valid for the whole
// run.
struct ErrorText {
    int code;
    const char* text;
};

// Sorted by code so that a lookup is a binary search.
constexpr ErrorText kErrorTexts[] = {
    {NUVVAL_OK, "Success"},
    {NUVVAL_ERR_INVALID_ARGUMENT, "Missing or invalid argument"},
    {NUVVAL_ERR_UNHANDLED_NAME_FORM, "Name constraint of an unhandled name form"},
    {NUVVAL_ERR_MULTIPLE_INSTANCES, "Library singleton instantiated more than once"},
    {NUVVAL_ERR_BAD_IPADDRESS_LENGTH, "iPAddress name or constraint of a bad length"},
    {NUVVAL_ERR_DIGEST_UNAVAILABLE, "No digest available for the hash algorithm"},
    {NUVVAL_ERR_UNKNOWN_EXCEPTION, "Unexpected exception of unknown kind"},
    {NUVVAL_ERR_ASN_EXCEPTION, "ASN.1 decoding or encoding error"},
    {NUVVAL_ERR_CPT_EXCEPTION, "Cryptographic error"},
    {NUVVAL_ERR_DB_EXCEPTION, "Database error"},
    {NUVVAL_ERR_DIR_EXCEPTION, "Directory error"},
    {NUVVAL_ERR_NOT_ANCHORED, "Chain does not start with a trust anchor"},
    {NUVVAL_ERR_NO_CHAIN, "No certificate chain to a trust anchor"},
    {NUVVAL_ERR_SIGNATURE_ALGORITHM_MISMATCH, "Inner and outer signature algorithms differ"},
    {NUVVAL_ERR_SIGNATURE_MISMATCH, "Signature does not verify"},
    {NUVVAL_ERR_V1_UNIQUE_ID, "Version 1 certificate carries a unique identifier"},
    {NUVVAL_ERR_UNEXPECTED_EXTENSIONS, "Version 1 or 2 certificate carries extensions"},
    {NUVVAL_ERR_BAD_VERSION, "Unsupported certificate or CRL version"},
    {NUVVAL_ERR_VALIDITY_INVERTED, "Validity period ends before it starts"},
    {NUVVAL_ERR_NOT_YET_VALID, "Certificate not yet valid"},
    {NUVVAL_ERR_EXPIRED, "Certificate expired"},
    {NUVVAL_ERR_UNKNOWN_CRITICAL_EXTENSION, "Unrecognised critical extension"},
    {NUVVAL_ERR_DUPLICATE_EXTENSION, "Extension occurs more than once"},
    {NUVVAL_ERR_CRL_AKI_MISMATCH, "CRL authority key identifier differs from the issuer's subject key identifier"},
    {NUVVAL_ERR_CRITICAL_ISSUERALTNAME, "Critical IssuerAltName without a handled name form"},
    {NUVVAL_ERR_NOT_CA, "Issuing certificate is not a CA"},
    {NUVVAL_ERR_PATHLEN_EXCEEDED, "Path length constraint exceeded"},
    {NUVVAL_ERR_KEYUSAGE, "Key usage does not allow certificate or CRL signing"},
    {NUVVAL_ERR_KEYUSAGE_NOT_CA, "Certificate or CRL signing asserted by a non-CA certificate"},
    {NUVVAL_ERR_CRITICAL_SUBJECTALTNAME, "Critical SubjectAltName without a handled name form"},
    {NUVVAL_ERR_REVOKED, "Certificate revoked"},
    {NUVVAL_ERR_CRL_NOT_REVOKED, "Certificate not listed on the CRL"},
    {NUVVAL_ERR_CRL_NOT_YET_VALID, "CRL not yet valid"},
    {NUVVAL_ERR_CRL_V1_CRITICAL_EXTENSION, "CRL without version carries a critical extension"},
    {NUVVAL_ERR_CRITICAL_CRLDP_UNUSABLE, "No usable critical CRL distribution point answered"},
    {NUVVAL_ERR_CRITICAL_CRLDP_NO_SOURCE, "Critical CRL distribution points but no CRL source configured"},
    {NUVVAL_ERR_INDIRECT_CRL, "Indirect CRL not supported"},
    {NUVVAL_ERR_IDP_NO_DISTRIBUTIONPOINT, "Issuing distribution point lacks a distribution point name"},
    {NUVVAL_ERR_IDP_NAME_MISMATCH, "Issuing distribution point does not match the CRL location"},
    {NUVVAL_ERR_NO_CRL, "No CRL could be obtained"},
    {NUVVAL_ERR_EMPTY_ISSUER_NAME, "Issuer name is empty"},
    {NUVVAL_ERR_ISSUER_NAME_MISMATCH, "Issuer name differs from the issuer's subject name"},
    {NUVVAL_ERR_EMPTY_SUBJECT_NAME, "Empty subject name without a critical SubjectAltName"},
    {NUVVAL_ERR_UNIQUE_ID_MISMATCH, "Issuer unique identifier differs from the issuer's subject unique identifier"},
    {NUVVAL_ERR_NAME_NOT_PERMITTED, "Name outside the permitted subtrees"},
    {NUVVAL_ERR_NAME_EXCLUDED, "Name within the excluded subtrees"},
    {NUVVAL_ERR_BASICCONSTRAINTS_NOT_CRITICAL, "CA certificate without a critical BasicConstraints"},
    {NUVVAL_ERR_NAMECONSTRAINTS_NOT_CRITICAL, "NameConstraints not critical"},
    {NUVVAL_ERR_SUBTREE_MINIMUM, "Name subtree minimum other than 0"},
    {NUVVAL_ERR_SUBTREE_MAXIMUM, "Name subtree maximum present"},
    {NUVVAL_ERR_SUBTREE_NAME_FORM, "Name subtree of an unhandled name form"},
    {NUVVAL_ERR_EMPTY_POLICYCONSTRAINTS, "PolicyConstraints without any constraint"},
    {NUVVAL_ERR_EXPLICIT_POLICY_REQUIRED, "Explicit policy required but no acceptable policy"},
    {NUVVAL_ERR_NO_ACCEPTABLE_POLICY, "Critical CertificatePolicies leaves no acceptable policy"},
    {NUVVAL_ERR_POLICYMAPPINGS_CRITICAL, "PolicyMappings marked critical"},
    {NUVVAL_ERR_INHIBITANYPOLICY_NOT_CRITICAL, "InhibitAnyPolicy not critical"},
    {NUVVAL_ERR_REVOCATIONSTATUS_UNDETERMINED, "Revocation status undetermined"},
    {NUVVAL_ERR_EXTENDEDKEYUSAGE, "Extended key usage does not allow the TLS role"},
    {NUVVAL_ERR_OCSP_BAD_RESPONSESTATUS, "OCSP response status unreadable or undefined"},
    {NUVVAL_ERR_OCSP_NONCE_MISMATCH, "OCSP response nonce differs from the request nonce"},
    {NUVVAL_ERR_OCSP_NONCE_MISSING, "OCSP response carries no nonce"},
    {NUVVAL_ERR_NO_HTTP_CLIENT, "No HTTP client configured"},
    {NUVVAL_ERR_OCSP_GOOD_STALE, "OCSP answer good but stale"},
    {NUVVAL_ERR_OCSP_REVOKED_STALE, "OCSP answer revoked but stale"},
    {NUVASN_ERR_TRUNCATED, "ASN.1 element runs past the end of its input"},
    {NUVASN_ERR_TAG, "ASN.1 tag other than the expected one"},
    {NUVASN_ERR_BAD_VALUE, "ASN.1 contents not a valid value of the type"},
    {NUVASN_ERR_TOO_DEEP, "ASN.1 nesting too deep"},
    {NUVASN_ERR_NO_ELEMENT, "ASN.1 list has no element at the index"},
    {NUVASN_ERR_MISSING, "ASN.1 mandatory member absent"},
    {NUVASN_ERR_TRAILING, "ASN.1 trailing bytes inside a constructed value"},
    {NUVASN_ERR_INDEFINITE, "ASN.1 indefinite length not permitted"},
    {NUVASN_ERR_RANGE, "ASN.1 number out of range"},
    {NUVASN_ERR_INVALID, "ASN.1 object holds no valid value"},
    {NUVASN_ERR_LENGTH, "ASN.1 length malformed, too large or not in its shortest form"},
    {NUVASN_ERR_CONSTRUCTED, "ASN.1 constructed form of a primitive type"},
    {NUVASN_ERR_POLYMORPHIC, "Attempted to implicitly tag polymorphic object"},
    {NUVASN_ERR_NOT_ALLOWED, "ASN.1 value not allowed"},
    {NUVHTTP_ERR_BAD_URL, "HTTP URL malformed"},
    {NUVHTTP_ERR_UNSUPPORTED_SCHEME, "URL scheme other than http"},
    {NUVHTTP_ERR_RESOLVE, "HTTP server name does not resolve"},
    {NUVHTTP_ERR_CONNECT, "HTTP server refused or failed the connection"},
    {NUVHTTP_ERR_TIMEOUT, "HTTP exchange timed out"},
    {NUVHTTP_ERR_STATUS, "HTTP answer status other than 2xx"},
    {NUVHTTP_ERR_TOO_MANY_REDIRECTS, "More HTTP redirects than the client follows"},
    {NUVHTTP_ERR_REDIRECT_REFUSED, "HTTP redirect to a scheme other than http refused"},
    {NUVHTTP_ERR_BODY_TOO_LARGE, "HTTP answer body over the size limit"},
    {NUVHTTP_ERR_TRANSFER, "HTTP transfer failed"},
    {NUVDIR_ERR_BAD_URL, "Directory URL malformed or unusable"},
    {NUVDIR_ERR_SERVER_NOT_ALLOWED, "Directory server not allowed for this source"},
    {NUVDIR_ERR_UNREACHABLE, "Directory server unreachable or connection lost"},
    {NUVDIR_ERR_TIMEOUT, "Directory server did not answer in time"},
    {NUVDIR_ERR_BIND, "Directory server refused the bind"},
    {NUVDIR_ERR_SIZE_CAP, "Directory answer larger than the size cap"},
    {NUVDIR_ERR_REFUSED, "Directory server refused the search"},
    {NUVDIR_ERR_CLIENT, "LDAP client library failure"},
    {NUVDIR_ERR_BAD_SETTING, "Directory source setting out of range"},
};

// Compares each code with the one before it, from the second row on. Because equality fails too,
// codes such as 5, 7, 7 are refused at the third row, and each code has at most one text.
constexpr bool sortedByCode() {
    for (size_t i = 1; i < std::size(kErrorTexts); ++i)
        if (kErrorTexts[i - 1].code >= kErrorTexts[i].code) return false;
    return true;
}
// The rows name constants from two headers, so their order cannot be seen from the table itself. A
// new row in the wrong place, or a renumbered constant, stops the build here; without this check
// the binary search could miss rows that exist.
static_assert(sortedByCode(), "error texts must be sorted by code, without duplicates");

// Indexed by a value from 0 to 15; the letters are upper case, and so is all the text made from
// them.
constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

// Gives a text for any number, so callers need not check the code first.
NUVString NUVUtility::getErrorString(int code) {
    const auto* end = std::end(kErrorTexts);
    // Finds the first row whose code is not less than the one asked for. That may be the row
    // wanted, the row of the next higher code, or the end of the table.
    const auto* it = std::lower_bound(std::begin(kErrorTexts), end, code,
                                      [](const ErrorText& e, int c) { return e.code < c; });
    // The end is tested first, because it must not be dereferenced. The second test rejects a
    // neighbour: with rows for 5 and 8, a search for 6 stops at 8.
    if (it != end && it->code == code) return it->text;
    // The number is kept in the text, with its sign when negative, so that an unlisted status can
    // still be told from another.
    return NUVString("Unknown error " + std::to_string(code));
}

// Writes two digits for each byte, in the order of the bytes. The bytes 0x0A and 0xFF give "0A:FF"
// with ':' as separator and "0AFF" with a NUL, which stands for no separator.
NUVString NUVUtility::binaryToHexString(const unsigned char* bytes, size_t n, char separator) {
    std::string text;
    // A null pointer gives an empty text whatever `n` says, so the loop never reads through it. A
    // length of 0 gives an empty text as well.
    if (!bytes) return text;
    // Saves growing the text step by step. With a separator this is one character more than
    // needed: two bytes reserve 6 and use 5.
    text.reserve(separator ? 3 * n : 2 * n);
    for (size_t i = 0; i < n; ++i) {
        // Written before each byte but the first, so the text neither starts nor ends with a
        // separator.
        if (separator && i > 0) text += separator;
        // The high half comes first. The byte 0xA7 shifted right by 4 is 10, giving 'A', and its
        // low half 7 gives '7'. The bytes are unsigned, so neither index can be negative or exceed
        // 15.
        text += kHexDigits[bytes[i] >> 4];
        text += kHexDigits[bytes[i] & 0x0F];
    }
    return text;
}

NUVString NUVUtility::binaryToHexString(const unsigned char* bytes, size_t n) {
    return binaryToHexString(bytes, n, '\0');
}

// Takes pointer and length from the buffer and goes through the overload without a separator, so
// the digits run together.
NUVString NUVUtility::binaryToHexString(const NUVBuffer& bytes) {
    return binaryToHexString(bytes.data(), bytes.size());
}
