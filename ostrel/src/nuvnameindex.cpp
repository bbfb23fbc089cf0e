#include "nuvnameindex.h"

#include <vector>

#include "nuvexception.h"
#include "nuvnamestateimpl.h"
#include "nuvvalerrors.h"
#include "x509/nuvasngeneralname.h"

namespace {

bool anyLength(size_t) { return true; }

}  // namespace

NUVNameIndex::NUVNameIndex(int nameForm, const NUVNameStateImpl& subtrees) : form(nameForm), set(subtrees) {}

bool NUVNameIndex::admits(const NUVASNGeneralName& name) {
    switch (form) {
    case NUVASNGeneralName::RFC822_NAME: return admitsText(NUVNameForm::text(name.rfc822Name), NUVNameForm::rfc822Fits);
    case NUVASNGeneralName::DNS_NAME: return admitsText(NUVNameForm::text(name.dNSName), NUVNameForm::dnsFits);
    case NUVASNGeneralName::URI: {
        const NUVBuffer uri = NUVNameForm::text(name.uniformResourceIdentifier);
        NUVASNCBuffer host;
        return NUVNameForm::uriHost(uri.get(), host) && admitsText(NUVBuffer(host), NUVNameForm::patternFits);
    }
    case NUVASNGeneralName::IP_ADDRESS: {
        // The address is read before the subtrees, whose reading may fail too.
        const NUVNameForm::Bits address = NUVNameForm::addressBits(NUVNameForm::octets(name.iPAddress).get());
        return keys().anyPrefix(address, anyLength);
    }
    case NUVASNGeneralName::DIRECTORY_NAME: {
        const NUVNameForm::RdnKeys rdnKeys = NUVNameForm::rdnKeys(name.directoryName.inner);
        return rdns().anyPrefix(rdnKeys, anyLength);
    }
    default:
        NUV_THROW(NUVVALException, NUVVAL_ERR_UNHANDLED_NAME_FORM, "Unknown NUVASNGeneralName constraint type.");
    }
}

bool NUVNameIndex::admitsText(const NUVBuffer& name, Fits fits) {
    const NUVASNCBuffer view = name.get();
    return keys().anyPrefix(NUVNameForm::reversedKey(view),
                            [&](size_t lc) { return fits(view, static_cast<uint32_t>(lc)); });
}

const NUVPrefixIndex<std::string>& NUVNameIndex::keys() {
    if (!keyIndex) {
        std::vector<std::string> entries;
        for (const NUVASNGeneralName* subtree : set) entries.push_back(NUVNameForm::subtreeKey(*subtree));
        keyIndex.emplace(std::move(entries));
    }
    return *keyIndex;
}

const NUVPrefixIndex<NUVNameForm::RdnKeys>& NUVNameIndex::rdns() {
    if (!rdnIndex) {
        std::vector<NUVNameForm::RdnKeys> entries;
        for (const NUVASNGeneralName* subtree : set)
            entries.push_back(NUVNameForm::rdnKeys(subtree->directoryName.inner));
        rdnIndex.emplace(std::move(entries));
    }
    return *rdnIndex;
}
