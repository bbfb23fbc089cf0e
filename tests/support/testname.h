// A distinguished name for test certificates and CRLs: attributes in order,
// each its own RDN unless it joins the one before.
#ifndef TESTNAME_H
#define TESTNAME_H

#include <initializer_list>
#include <string>
#include <vector>

#include <openssl/asn1.h>
#include <openssl/x509.h>

#include "support/osslfree.h"
#include "support/testder.h"

class TestName {
public:
    struct Attr {
        // Short name ("CN", "O") or dotted object identifier.
        std::string type;
        // UTF-8 text, or the exact contents when stringType is a V_ASN1_* type.
        std::string value;
        // MBSTRING_UTF8 lets OpenSSL pick the usual string type for the
        // attribute; a V_ASN1_* type (V_ASN1_PRINTABLESTRING, V_ASN1_BMPSTRING...)
        // is used as it is, with the value's bytes unchanged.
        int stringType = MBSTRING_UTF8;
        // Adds the attribute to the previous RDN (a multi-valued RDN).
        bool sameRdn = false;
    };

    TestName() = default;
    TestName(std::initializer_list<Attr> attrs) : attrs_(attrs) {}
    explicit TestName(std::vector<Attr> attrs) : attrs_(std::move(attrs)) {}

    const std::vector<Attr>& attrs() const { return attrs_; }
    OsslPtr<X509_NAME, X509_NAME_free> x509() const;
    TestDer::Bytes der() const;

private:
    std::vector<Attr> attrs_;
};

#endif
