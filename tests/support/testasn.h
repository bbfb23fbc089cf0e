// Objects of the host's ASN.1 model to and from test bytes. Failures are
// the model's own exceptions (NUVASNException).
#ifndef TESTASN_H
#define TESTASN_H

#include <memory>
#include <string>

#include "asnbase.h"
#include "nuvasnutility.h"
#include "support/testder.h"

class TestAsn {
public:
    using Bytes = TestDer::Bytes;

    // A new T holding exactly the one element `der`.
    template <class T>
    static std::unique_ptr<T> decode(const Bytes& der) {
        auto object = std::make_unique<T>(0);
        NUVASNUtility::setDEREncoding(NUVBuffer(der), *object);
        return object;
    }
    static Bytes der(const NUVASNObject& object) { return NUVASNUtility::getDEREncoding(object).bytes(); }
    // The value of an OCTET STRING; empty when it has none.
    static Bytes octets(const NUVASNOctetString& octets);
    // Upper-case hexadecimal, without separators.
    static std::string hex(const Bytes& bytes);
};

#endif
