/*
 * Supplies the PKIX vertices and check objects to the base class's path search through the virtual
 * factories makeVertex and makeCert. makeVertex gets its check object from makeCert, so a class
 * that overrides makeCert alone changes both. The method object and data sources stay with the
 * base.
 */
#include "nuvpkixvalidator.h"

#include "nuvtracescope.h"
#include "nuvvalpkixcert.h"
#include "nuvvalpkixvertex.h"

NUVPKIXValidator::NUVPKIXValidator(const NUVVALMethod::OBJECT& method) : NUVNativeValidator(method) {
    NUV_TRACE_SCOPE("NUVPKIXValidator::ctor");
}

NUVPKIXValidator::NUVPKIXValidator(const NUVPKIXValidator& other) : NUVNativeValidator(other) {
    NUV_TRACE_SCOPE("NUVPKIXValidator::ctor");
}

NUVPKIXValidator::~NUVPKIXValidator() { NUV_TRACE_SCOPE("NUVPKIXValidator::dtor"); }

NUVValidator* NUVPKIXValidator::duplicate() const {
    NUV_TRACE_SCOPE("duplicate");
    return new NUVPKIXValidator(*this);
}

bool NUVPKIXValidator::isKindOf(const NUVString& name) const {
    return name == getClassName() || NUVNativeValidator::isKindOf(name);
}

NUVString NUVPKIXValidator::getRuntimeClassName() const { return getClassName(); }

NUVValVertex* NUVPKIXValidator::makeVertex(NUVASNx509Certificate* certificate, DNIter* iterator) {
    NUV_TRACE_SCOPE("makeVertex");
    return new NUVValPKIXVertex(makeCert(certificate), iterator);
}

// The new object refers back to this validator, which therefore has to outlive it.
NUVValCert* NUVPKIXValidator::makeCert(NUVASNx509Certificate* certificate) {
    NUV_TRACE_SCOPE("makeCert");
    return new NUVValPKIXCert(certificate, this);
}
