// The extension cache of a certificate or CRL check object. Built once from
// the extensions field, it files every recognised extension under its kind
// and records four flags; values are decoded only when a check asks.
#ifndef NUVVALWRAPPER_H
#define NUVVALWRAPPER_H

#include <array>
#include <cstddef>

#include "nuvexception.h"
#include "nuvvalcachedextension.h"
#include "nuvvalerrors.h"

class NUVASNx509Extension;
class NUVASNx509Extensions;
class NUVASNObject;
template <class T>
class NUVASNSequenceOf;
class NUVASNGeneralName;
class NUVASNAlgorithmID;

// The extension kinds.
enum NUVValExtensionKind : int {
    NUV_EXT_UNKNOWN = -1,
    NUV_EXT_AUTHORITY_KEY_ID = 1,
    NUV_EXT_SUBJECT_KEY_ID = 2,
    NUV_EXT_KEY_USAGE = 3,
    NUV_EXT_PRIVATE_KEY_USAGE_PERIOD = 4,
    NUV_EXT_SUBJECT_ALT_NAME = 5,
    NUV_EXT_ISSUER_ALT_NAME = 6,
    NUV_EXT_BASIC_CONSTRAINTS = 7,
    NUV_EXT_CRL_DISTRIBUTION_POINTS = 8,
    NUV_EXT_EXTENDED_KEY_USAGE = 9,
    NUV_EXT_ISSUING_DISTRIBUTION_POINT = 10,
    NUV_EXT_CERTIFICATE_POLICIES = 11,
    NUV_EXT_POLICY_MAPPINGS = 12,
    NUV_EXT_NAME_CONSTRAINTS = 13,
    NUV_EXT_POLICY_CONSTRAINTS = 14,
    NUV_EXT_AUTHORITY_INFO_ACCESS = 15,
    NUV_EXT_INHIBIT_ANY_POLICY = 19,
    // One past the largest kind: the size of the cache's table.
    NUV_EXT_KIND_END = 20,
};

// What mapExtension answers: a recognised extension has both, an
// unrecognised one neither.
struct NUVValExtensionMapping {
    int kind = NUV_EXT_UNKNOWN;
    NUVValExtensionFactory factory = nullptr;
};

// What getExtension answers: the critical flag and the decoded value (owned
// by the cache); (false, null) when the kind is not cached.
struct NUVValExtension {
    bool critical = false;
    NUVASNObject* value = nullptr;
};

// What getExtensionAs answers: the critical flag and the decoded value as
// the class the kind table decodes that kind into; (false, null) when the
// kind is not cached.
template <class T>
struct NUVValTypedExtension {
    bool critical = false;
    const T* value = nullptr;
};

// A new, empty value object of type T, as an extension value factory.
template <class T>
NUVASNObject* newExtensionValue() {
    return new T(0);
}

// The same for a type that may not be empty: a SIZE (1..MAX) list, or a
// SEQUENCE of OPTIONAL parts of which one must be there. An empty value
// does not decode (NUVASN_ERR_BAD_VALUE for a list, NUVASN_ERR_MISSING for
// a SEQUENCE), so it is a malformed extension rather than one that names
// or constrains nothing.
template <class T>
NUVASNObject* newNonEmptyExtensionValue() {
    T* value = new T(0);
    value->set_empty_permitted(false);
    return value;
}

class NUVValWrapper {
public:
    NUVValWrapper();
    virtual ~NUVValWrapper();
    NUVValWrapper(const NUVValWrapper&) = delete;
    NUVValWrapper& operator=(const NUVValWrapper&) = delete;

    virtual NUVValExtensionMapping mapExtension(const NUVASNx509Extension& extension) = 0;

    // Scans the extensions field once; a derived constructor calls it after
    // its own mapExtension is in force.
    void cacheExtensions(const NUVASNx509Extensions& extensions);
    NUVValExtension getExtension(int kind);
    // getExtension with the value as T. The kind table alone fixes each
    // kind's class, so asking for another class is a fault of the caller,
    // refused rather than read as the wrong type.
    template <class T>
    NUVValTypedExtension<T> getExtensionAs(int kind);
    // Decodes every critical extension that is cached: a critical
    // extension must be understood, so one whose value does not decode
    // fails the object (NUVASNException) even where no check reads it.
    void decodeCriticalExtensions();
    // True when a name of a handled form (rfc822Name, dNSName, directoryName,
    // URI, iPAddress) is among the names.
    static bool recogniseGeneralNameForm(const NUVASNSequenceOf<NUVASNGeneralName>& names);
    // A certificate or CRL names its signature algorithm inside the signed
    // part and outside it; the two must be the same AlgorithmIdentifier,
    // parameters included, byte for byte: 0, else 575011.
    static int compareSignatureAlgorithms(const NUVASNAlgorithmID& inner, const NUVASNAlgorithmID& outer);

    bool hasExtensions() const { return extensionsPresent; }
    bool hasCriticalExtension() const { return anyCritical; }
    bool hasDuplicateExtension() const { return duplicateExtension; }
    bool hasUnknownCriticalExtension() const { return unknownCriticalExtension; }

    // One row of a class's table of recognised extensions.
    struct KindRow {
        const unsigned long* arcs;
        unsigned int count;
        int kind;
        NUVValExtensionFactory factory;
    };

protected:
    // Looks the extension's identifier up in a table of rows, in table order.
    static NUVValExtensionMapping lookup(const NUVASNx509Extension& extension, const KindRow* rows, size_t n);

private:
    // The entry of a kind, or null for a value that is no kind.
    NUVValCachedExtension* entryOf(int kind);
    // Decodes the entry's value from its extension; a failure throws and is
    // kept for every later request.
    static void decodeValue(NUVValCachedExtension& entry);

    // The cache, indexed by kind: no allocation per entry, and a walk in
    // order of kind, as the checks of critical extensions take it.
    std::array<NUVValCachedExtension, NUV_EXT_KIND_END> extensionCache;
    bool extensionsPresent = false;
    bool anyCritical = false;
    bool duplicateExtension = false;
    bool unknownCriticalExtension = false;
};

template <class T>
NUVValTypedExtension<T> NUVValWrapper::getExtensionAs(int kind) {
    NUVValExtension found = getExtension(kind);
    NUVValTypedExtension<T> typed;
    typed.critical = found.critical;
    if (found.value == nullptr) return typed;
    typed.value = dynamic_cast<const T*>(found.value);
    if (typed.value == nullptr)
        NUV_THROW(NUVVALException, NUVVAL_ERR_INVALID_ARGUMENT, "Extension value asked for as another class.");
    return typed;
}

#endif
