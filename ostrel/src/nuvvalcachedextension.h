// One entry of an extension cache: the critical flag, the extension inside
// the certificate or CRL, and its value, decoded on first request (and
// possibly shared, read only, with other entries of the same bytes). An
// entry with no factory holds no extension.
#ifndef NUVVALCACHEDEXTENSION_H
#define NUVVALCACHEDEXTENSION_H

#include <memory>

class NUVASNObject;
class NUVASNx509Extension;

typedef NUVASNObject* (*NUVValExtensionFactory)();

struct NUVValCachedExtension {
    NUVValCachedExtension() = default;
    NUVValCachedExtension(const NUVValCachedExtension&) = delete;
    NUVValCachedExtension& operator=(const NUVValCachedExtension&) = delete;

    bool isFiled() const { return factory != nullptr; }

    bool critical = false;
    std::shared_ptr<NUVASNObject> value;
    NUVValExtensionFactory factory = nullptr;
    const NUVASNx509Extension* extension = nullptr;
    // The code of a failed decode of the value; every later request raises
    // it again, so a half-decoded value is never handed out.
    int failure = 0;
};

#endif
