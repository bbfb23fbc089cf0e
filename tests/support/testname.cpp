/*
 * Builds an OpenSSL X509_NAME from the attribute list on each request and encodes that; nothing is
 * cached between calls.
 */
#include "support/testname.h"

#include <openssl/objects.h>

OsslPtr<X509_NAME, X509_NAME_free> TestName::x509() const {
    OsslPtr<X509_NAME, X509_NAME_free> name(X509_NAME_new());
    TestDer::check(name != nullptr, "Name");
    for (const Attr& attr : attrs_) {
        OsslPtr<ASN1_OBJECT, ASN1_OBJECT_free> type(OBJ_txt2obj(attr.type.c_str(), 0));
        TestDer::check(type != nullptr, attr.type.c_str());
        const auto* bytes = reinterpret_cast<const unsigned char*>(attr.value.data());
        // Location -1 appends at the end. Set 0 starts a new RDN and set -1 joins the previous
        // one, so the order of the attributes decides which of them share an RDN.
        TestDer::check(X509_NAME_add_entry_by_OBJ(name.get(), type.get(), attr.stringType, bytes,
                                                  static_cast<int>(attr.value.size()), -1, attr.sameRdn ? -1 : 0) == 1,
                       attr.type.c_str());
    }
    return name;
}

TestDer::Bytes TestName::der() const { return TestDer::encode(i2d_X509_NAME, x509().get()); }
