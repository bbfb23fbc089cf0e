// Status codes of the validation library. 0 is success; 5710xx and 5720xx
// are raised as exceptions, 5750xx are returned as statuses (some only as
// internal answers that another check consumes).
#ifndef NUVVALERRORS_H
#define NUVVALERRORS_H

enum NUVVALError : int {
    NUVVAL_OK = 0,

    NUVVAL_ERR_INVALID_ARGUMENT = 571002,       // missing or invalid constructor or factory argument
    NUVVAL_ERR_UNHANDLED_NAME_FORM = 571004,    // name constraint of a name form that is not handled
    NUVVAL_ERR_MULTIPLE_INSTANCES = 571014,     // a second instance of the library singleton
    NUVVAL_ERR_BAD_IPADDRESS_LENGTH = 571016,   // iPAddress name or constraint of a bad length
    NUVVAL_ERR_DIGEST_UNAVAILABLE = 572006,     // no digest object for the needed hash algorithm

    NUVVAL_ERR_UNKNOWN_EXCEPTION = 575001,      // an exception of no known kind
    NUVVAL_ERR_ASN_EXCEPTION = 575002,          // an ASN.1 exception
    NUVVAL_ERR_CPT_EXCEPTION = 575003,          // a cryptography exception
    NUVVAL_ERR_DB_EXCEPTION = 575004,           // a database exception
    NUVVAL_ERR_DIR_EXCEPTION = 575005,          // a directory exception
    NUVVAL_ERR_NOT_ANCHORED = 575009,           // the chain does not start with a trust anchor
    NUVVAL_ERR_NO_CHAIN = 575010,               // empty chain, or no path to a trust anchor
    NUVVAL_ERR_SIGNATURE_ALGORITHM_MISMATCH = 575011,  // inner and outer signature algorithms differ
    NUVVAL_ERR_SIGNATURE_MISMATCH = 575012,     // a signature does not verify
    NUVVAL_ERR_V1_UNIQUE_ID = 575013,           // version 1 certificate with a unique identifier
    NUVVAL_ERR_UNEXPECTED_EXTENSIONS = 575014,  // version 1 or 2 certificate with extensions
    NUVVAL_ERR_BAD_VERSION = 575015,            // unsupported certificate or CRL version
    NUVVAL_ERR_VALIDITY_INVERTED = 575016,      // notAfter before notBefore
    NUVVAL_ERR_NOT_YET_VALID = 575017,          // certificate not yet valid
    NUVVAL_ERR_EXPIRED = 575018,                // certificate expired
    NUVVAL_ERR_UNKNOWN_CRITICAL_EXTENSION = 575019,
    NUVVAL_ERR_DUPLICATE_EXTENSION = 575020,
    NUVVAL_ERR_CRL_AKI_MISMATCH = 575023,       // CRL key identifier differs from the issuer's
    NUVVAL_ERR_CRITICAL_ISSUERALTNAME = 575024, // critical IssuerAltName without a handled form
    NUVVAL_ERR_NOT_CA = 575025,                 // intermediate that is no CA, or lacks required BasicConstraints
    NUVVAL_ERR_PATHLEN_EXCEEDED = 575027,
    NUVVAL_ERR_KEYUSAGE = 575028,               // keyCertSign or cRLSign missing
    NUVVAL_ERR_KEYUSAGE_NOT_CA = 575029,        // keyCertSign or cRLSign on a non-CA certificate
    NUVVAL_ERR_CRITICAL_SUBJECTALTNAME = 575030,  // critical SubjectAltName without a handled form
    NUVVAL_ERR_REVOKED = 575032,
    NUVVAL_ERR_CRL_NOT_REVOKED = 575035,        // internal: the CRL does not list the certificate
    NUVVAL_ERR_CRL_NOT_YET_VALID = 575036,
    NUVVAL_ERR_CRL_V1_CRITICAL_EXTENSION = 575038,
    NUVVAL_ERR_CRITICAL_CRLDP_UNUSABLE = 575039,  // critical distribution points, none usable or answering
    NUVVAL_ERR_CRITICAL_CRLDP_NO_SOURCE = 575040, // critical distribution points, no CRL source
    NUVVAL_ERR_INDIRECT_CRL = 575041,
    NUVVAL_ERR_IDP_NO_DISTRIBUTIONPOINT = 575042,
    NUVVAL_ERR_IDP_NAME_MISMATCH = 575043,
    NUVVAL_ERR_NO_CRL = 575044,                 // no CRL could be obtained
    NUVVAL_ERR_EMPTY_ISSUER_NAME = 575045,
    NUVVAL_ERR_ISSUER_NAME_MISMATCH = 575046,
    NUVVAL_ERR_EMPTY_SUBJECT_NAME = 575047,
    NUVVAL_ERR_UNIQUE_ID_MISMATCH = 575048,
    NUVVAL_ERR_NAME_NOT_PERMITTED = 575049,
    NUVVAL_ERR_NAME_EXCLUDED = 575050,
    NUVVAL_ERR_BASICCONSTRAINTS_NOT_CRITICAL = 575051,
    NUVVAL_ERR_NAMECONSTRAINTS_NOT_CRITICAL = 575052,
    NUVVAL_ERR_SUBTREE_MINIMUM = 575053,
    NUVVAL_ERR_SUBTREE_MAXIMUM = 575054,
    NUVVAL_ERR_SUBTREE_NAME_FORM = 575055,
    NUVVAL_ERR_EMPTY_POLICYCONSTRAINTS = 575056,
    NUVVAL_ERR_EXPLICIT_POLICY_REQUIRED = 575057,
    NUVVAL_ERR_NO_ACCEPTABLE_POLICY = 575058,
    NUVVAL_ERR_POLICYMAPPINGS_CRITICAL = 575060,
    NUVVAL_ERR_INHIBITANYPOLICY_NOT_CRITICAL = 575061,
    NUVVAL_ERR_REVOCATIONSTATUS_UNDETERMINED = 575062,
    NUVVAL_ERR_EXTENDEDKEYUSAGE = 575063,
    NUVVAL_ERR_OCSP_BAD_RESPONSESTATUS = 575065,
    NUVVAL_ERR_OCSP_NONCE_MISMATCH = 575067,
    NUVVAL_ERR_OCSP_NONCE_MISSING = 575068,
    NUVVAL_ERR_NO_HTTP_CLIENT = 575069,         // raised by the accessors; never a status
    NUVVAL_ERR_OCSP_GOOD_STALE = 575070,        // internal: good, but every answer is stale
    NUVVAL_ERR_OCSP_REVOKED_STALE = 575071,     // internal: revoked, but the answer is stale
};

#endif
