#include "nuvvalwrapper.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "nuvasnrequire.h"
#include "nuvexception.h"
#include "nuvtracescope.h"
#include "nuvvalrecentvalues.h"
#include "x509/nuvasnalgorithmid.h"
#include "x509/nuvasngeneralname.h"
#include "x509/nuvasnx509extensions.h"

namespace {
bool oidLess(const NUVASNObjectID* a, const NUVASNObjectID* b) { return NUVASNObjectID::compare(*a, *b) < 0; }

bool oidEqual(const NUVASNObjectID* a, const NUVASNObjectID* b) { return NUVASNObjectID::compare(*a, *b) == 0; }

// Whether two of the identifiers are the same, whatever their order.
bool anyRepeated(std::vector<const NUVASNObjectID*>& identifiers) {
    std::sort(identifiers.begin(), identifiers.end(), oidLess);
    return std::adjacent_find(identifiers.begin(), identifiers.end(), oidEqual) != identifiers.end();
}
}  // namespace

NUVValWrapper::NUVValWrapper() { NUV_TRACE_SCOPE("NUVValWrapper::ctor"); }

// The entries delete their values as members.
NUVValWrapper::~NUVValWrapper() { NUV_TRACE_SCOPE("NUVValWrapper::dtor"); }

// Each kind stands for one identifier, so a kind filed already is a
// repeated identifier; unrecognised identifiers are compared with one
// another once the list is read.
void NUVValWrapper::cacheExtensions(const NUVASNx509Extensions& extensions) {
    NUV_TRACE_SCOPE("cacheExtensions");
    extensionsPresent = extensions.is_present();
    if (!extensionsPresent) return;
    std::vector<const NUVASNObjectID*> unrecognised;
    for (unsigned int i = 0; i < extensions.size(); ++i) {
        const NUVASNx509Extension& extension = *extensions.at(i);
        bool critical = false;
        int rc = extension.critical.get_value(critical);
        requireASN(rc);
        anyCritical = anyCritical || critical;
        NUVValExtensionMapping mapping = mapExtension(extension);
        if (mapping.factory == nullptr) {
            if (critical)
                unknownCriticalExtension = true;
            else
                unrecognised.push_back(&extension.extnID);
            continue;
        }
        NUVValCachedExtension* entry = entryOf(mapping.kind);
        if (entry == nullptr) NUV_THROW(NUVVALException, NUVVAL_ERR_INVALID_ARGUMENT, "Extension kind out of range.");
        if (entry->isFiled()) {
            duplicateExtension = true;
            continue;
        }
        entry->critical = critical;
        entry->factory = mapping.factory;
        entry->extension = &extension;
    }
    if (anyRepeated(unrecognised)) duplicateExtension = true;
}

NUVValCachedExtension* NUVValWrapper::entryOf(int kind) {
    return kind >= 0 && kind < NUV_EXT_KIND_END ? &extensionCache[static_cast<size_t>(kind)] : nullptr;
}

NUVValExtension NUVValWrapper::getExtension(int kind) {
    NUV_TRACE_SCOPE("getExtension");
    NUVValCachedExtension* entry = entryOf(kind);
    if (entry == nullptr || !entry->isFiled()) return NUVValExtension();
    requireASN(entry->failure);
    if (entry->value == nullptr) decodeValue(*entry);
    NUVValExtension result;
    result.critical = entry->critical;
    result.value = entry->value.get();
    return result;
}

void NUVValWrapper::decodeValue(NUVValCachedExtension& entry) {
    entry.failure = NUVValRecentValues::decode(entry.factory, *entry.extension, entry.value);
    requireASN(entry.failure);
}

void NUVValWrapper::decodeCriticalExtensions() {
    for (int kind = 0; kind < NUV_EXT_KIND_END; ++kind)
        if (extensionCache[static_cast<size_t>(kind)].critical) getExtension(kind);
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
            // One name of a handled form is enough, whatever the others are.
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

// The identifier's arcs are read once and compared with each row in place.
NUVValExtensionMapping NUVValWrapper::lookup(const NUVASNx509Extension& extension, const KindRow* rows, size_t n) {
    const unsigned long* arcs = nullptr;
    unsigned int count = 0;
    if (extension.extnID.get_value(arcs, count) != 0) return NUVValExtensionMapping();
    for (size_t i = 0; i < n; ++i)
        if (rows[i].count == count && std::equal(arcs, arcs + count, rows[i].arcs))
            return {rows[i].kind, rows[i].factory};
    return NUVValExtensionMapping();
}
