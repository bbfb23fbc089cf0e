#include "nuvvalwrapper.h"

#include <memory>
#include <set>

#include "nuvasnrequire.h"
#include "nuvexception.h"
#include "nuvtracescope.h"
#include "x509/nuvasnalgorithmid.h"
#include "x509/nuvasngeneralname.h"
#include "x509/nuvasnx509extensions.h"

namespace {
struct OidLess {
    bool operator()(const NUVASNObjectID* a, const NUVASNObjectID* b) const {
        return NUVASNObjectID::compare(*a, *b) < 0;
    }
};
}  // namespace

NUVValWrapper::NUVValWrapper() { NUV_TRACE_SCOPE("NUVValWrapper::ctor"); }

NUVValWrapper::~NUVValWrapper() {
    NUV_TRACE_SCOPE("NUVValWrapper::dtor");
    for (auto& [kind, entry] : extensionCache) delete entry;
}

void NUVValWrapper::cacheExtensions(const NUVASNx509Extensions& extensions) {
    NUV_TRACE_SCOPE("cacheExtensions");
    extensionsPresent = extensions.is_present();
    if (!extensionsPresent) return;
    std::set<const NUVASNObjectID*, OidLess> seen;
    for (unsigned int i = 0; i < extensions.size(); ++i) {
        const NUVASNx509Extension& extension = *extensions.at(i);
        bool critical = false;
        int rc = extension.critical.get_value(critical);
        requireASN(rc);
        anyCritical = anyCritical || critical;
        NUVValExtensionMapping mapping = mapExtension(extension);
        if (mapping.factory == nullptr && critical) {
            unknownCriticalExtension = true;
            continue;
        }
        if (!seen.insert(&extension.extnID).second) {
            duplicateExtension = true;
            continue;
        }
        if (mapping.factory != nullptr) {
            auto entry = std::make_unique<NUVValCachedExtension>(critical, mapping.factory, &extension);
            extensionCache.emplace(mapping.kind, entry.get());
            entry.release();
        }
    }
}

NUVValExtension NUVValWrapper::getExtension(int kind) {
    NUV_TRACE_SCOPE("getExtension");
    auto found = extensionCache.find(kind);
    if (found == extensionCache.end()) return NUVValExtension();
    NUVValCachedExtension& entry = *found->second;
    requireASN(entry.failure);
    if (entry.value == nullptr) {
        std::unique_ptr<NUVASNObject> value(entry.factory());
        const unsigned char* bytes = nullptr;
        unsigned int length = 0;
        int rc = entry.extension->extnValue.get_value(bytes, length);
        NUVASNCBuffer cursor(bytes, length);
        if (rc == 0) rc = value->read(cursor);
        if (rc == 0 && cursor.length != 0) rc = NUVASN_ERR_TRAILING;
        entry.failure = rc;
        requireASN(rc);
        entry.value = value.release();
    }
    NUVValExtension result;
    result.critical = entry.critical;
    result.value = entry.value;
    return result;
}

void NUVValWrapper::decodeCriticalExtensions() {
    for (const auto& [kind, entry] : extensionCache)
        if (entry->critical) getExtension(kind);
}

bool NUVValWrapper::recogniseGeneralNameForm(const NUVASNSequenceOf<NUVASNGeneralName>& names) {
    NUV_TRACE_SCOPE("recogniseGeneralNameForm");
    for (unsigned int i = 0; i < names.size(); ++i) {
        switch (names.at(i)->selected()) {
        case NUVASNGeneralName::RFC822_NAME:
        case NUVASNGeneralName::DNS_NAME:
        case NUVASNGeneralName::DIRECTORY_NAME:
        case NUVASNGeneralName::URI:
        case NUVASNGeneralName::IP_ADDRESS:
            return true;
        default:
            break;
        }
    }
    return false;
}

int NUVValWrapper::compareSignatureAlgorithms(const NUVASNAlgorithmID& inner, const NUVASNAlgorithmID& outer) {
    return NUVASNObject::compare(inner, outer) == 0 ? 0 : NUVVAL_ERR_SIGNATURE_ALGORITHM_MISMATCH;
}

NUVValExtensionMapping NUVValWrapper::lookup(const NUVASNx509Extension& extension, const KindRow* rows, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (extension.extnID.is_equal(rows[i].arcs, rows[i].count)) return {rows[i].kind, rows[i].factory};
    return NUVValExtensionMapping();
}
