// One entry of an extension cache: the critical flag, the extension inside
// the certificate or CRL, and its value, decoded on first request.
#ifndef NUVVALCACHEDEXTENSION_H
#define NUVVALCACHEDEXTENSION_H

class NUVASNObject;
class NUVASNx509Extension;

typedef NUVASNObject* (*NUVValExtensionFactory)();

struct NUVValCachedExtension {
    NUVValCachedExtension(bool isCritical, NUVValExtensionFactory make, const NUVASNx509Extension* ext)
        : critical(isCritical), factory(make), extension(ext) {}
    ~NUVValCachedExtension();
    NUVValCachedExtension(const NUVValCachedExtension&) = delete;
    NUVValCachedExtension& operator=(const NUVValCachedExtension&) = delete;

    bool critical;
    NUVASNObject* value = nullptr;
    NUVValExtensionFactory factory;
    const NUVASNx509Extension* extension;
    // The code of a failed decode of the value; every later request raises
    // it again, so a half-decoded value is never handed out.
    int failure = 0;
};

#endif
