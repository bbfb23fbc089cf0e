#include "nuvcrlsearchnames.h"

#include <cctype>

#include "nuvasnrequire.h"
#include "nuvbuffer.h"
#include "x509/nuvasndistributionpoint.h"
#include "x509/nuvasnx509certificate.h"

NUVCrlSearchNames::NUVCrlSearchNames(const DistributionPoints* points, const NUVASNx509Certificate& certificate,
                                     bool ignoreURIs) {
    for (unsigned int i = 0; points != nullptr && i < points->size(); ++i) addPoint(*points->at(i), ignoreURIs);
    NUVCrlLocation issuer;
    issuer.name = &certificate.issuer();
    issuerNames.push_back(issuer);
}

// Only a full name says where the CRL is; a name relative to the CRL
// issuer, the cRLIssuer field and name forms other than directory names
// and URIs are not followed.
void NUVCrlSearchNames::addPoint(const NUVASNDistributionPoint& point, bool ignoreURIs) {
    if (!point.distributionPoint.is_present()) return;
    const NUVASNDistributionPointName& name = point.distributionPoint.inner;
    if (name.selected() != NUVASNDistributionPointName::FULL_NAME) return;
    NUVCrlLocation location;
    if (point.reasons.is_present()) {
        requireASN(point.reasons.get_value(location.reasons));
        location.reasons &= NUVValCRL::kAllReasons;
    }
    for (unsigned int i = 0; i < name.fullName.size(); ++i) {
        const NUVASNGeneralName& general = *name.fullName.at(i);
        NUVCrlLocation entry = location;
        if (general.selected() == NUVASNGeneralName::DIRECTORY_NAME) {
            entry.name = &general.directoryName.inner;
            dpNames.push_back(entry);
        } else if (general.selected() == NUVASNGeneralName::URI && !ignoreURIs &&
                   fetchable(general.uniformResourceIdentifier)) {
            entry.uri = &general.uniformResourceIdentifier;
            dpURIs.push_back(entry);
        }
    }
}

bool NUVCrlSearchNames::fetchable(const NUVASNIA5String& uri) {
    const std::string text = textOf(uri);
    return hasScheme(text, "LDAP") || hasScheme(text, "HTTP") || hasScheme(text, "FILE");
}

std::string NUVCrlSearchNames::textOf(const NUVASNIA5String& uri) {
    NUVBuffer characters;
    return uri.get_value_IA5(characters) == 0 ? characters.toString() : std::string();
}

bool NUVCrlSearchNames::hasScheme(const std::string& uri, const char* scheme) {
    for (size_t i = 0; i < 4; ++i)
        if (i >= uri.size() || std::toupper(static_cast<unsigned char>(uri[i])) != scheme[i]) return false;
    return true;
}
