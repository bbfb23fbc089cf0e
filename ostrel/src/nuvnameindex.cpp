#include "nuvnameindex.h"

#include <vector>

#include "nuvnamestateimpl.h"
#include "x509/nuvasngeneralname.h"

namespace {

// For bits and RDN keys every prefix is a match, so no length needs a fit rule.
bool anyLength(size_t) { return true; }

template <class Key, class KeyOf>
const NUVPrefixIndex<Key>& built(std::optional<NUVPrefixIndex<Key>>& index, const NUVNameStateImpl& set, KeyOf keyOf) {
    if (!index) {
        std::vector<Key> entries;
        for (const NUVASNGeneralName* subtree : set) entries.push_back(keyOf(*subtree));
        index.emplace(std::move(entries));
    }
    return *index;
}

// Whether a subtree whose key begins the name part's key bounds the part
// where the fit rule requires.
bool holdsText(const NUVPrefixIndex<std::string>& subtrees, const std::string& key, const NUVASNCBuffer& part,
               NUVNameForm::Fits fits) {
    return subtrees.anyPrefix(key, [&](size_t lc) { return fits(part, static_cast<uint32_t>(lc)); });
}

NUVNameForm::RdnKeys exactRdnKeys(const NUVASNGeneralName& subtree) {
    return NUVNameForm::rdnKeys(subtree.directoryName.inner);
}

NUVNameForm::RdnKeys looseRdnKeys(const NUVASNGeneralName& subtree) {
    return NUVNameForm::looseRdnKeys(subtree.directoryName.inner);
}

}  // namespace

NUVNameIndex::NUVNameIndex(int nameForm, const NUVNameStateImpl& subtrees) : form(nameForm), set(subtrees) {}

// Each name is read before the subtrees, whose reading may fail too.
bool NUVNameIndex::admits(const NUVASNGeneralName& name) {
    switch (form) {
    case NUVASNGeneralName::IP_ADDRESS: {
        const NUVNameForm::Bits address = NUVNameForm::addressBits(NUVNameForm::octets(name.iPAddress).get());
        return exactKeys().anyPrefix(address, anyLength);
    }
    case NUVASNGeneralName::DIRECTORY_NAME: {
        const NUVNameForm::RdnKeys rdnKeys = NUVNameForm::rdnKeys(name.directoryName.inner);
        return exactRdns().anyPrefix(rdnKeys, anyLength);
    }
    default: {
        NUVBuffer text;
        NUVASNCBuffer part;
        return readText(name, text, part) &&
               holdsText(exactKeys(), NUVNameForm::textKey(form, part), part, NUVNameForm::fits(form));
    }
    }
}

bool NUVNameIndex::catches(const NUVASNGeneralName& name) {
    switch (form) {
    case NUVASNGeneralName::IP_ADDRESS: {
        const NUVNameForm::Bits address = NUVNameForm::looseAddressBits(NUVNameForm::octets(name.iPAddress).get());
        return looseKeys().anyPrefix(address, anyLength);
    }
    case NUVASNGeneralName::DIRECTORY_NAME: {
        const NUVNameForm::RdnKeys rdnKeys = NUVNameForm::looseRdnKeys(name.directoryName.inner);
        return looseRdns().anyPrefix(rdnKeys, anyLength);
    }
    default: {
        NUVBuffer text;
        NUVASNCBuffer part;
        if (!readText(name, text, part)) return true;
        if (holdsText(looseKeys(), NUVNameForm::reversedKey(part), part, NUVNameForm::looseFits(form))) return true;
        return form == NUVASNGeneralName::DNS_NAME && NUVNameForm::isWildcard(part) && holdsBelow(part);
    }
    }
}

bool NUVNameIndex::readText(const NUVASNGeneralName& name, NUVBuffer& text, NUVASNCBuffer& part) const {
    text = NUVNameForm::text(name);
    return NUVNameForm::matchedPart(form, text.get(), part);
}

// The subtree keys are reversed texts: a subtree below the domain D has a
// key that begins with D's key and a dot, and at least one byte after it.
bool NUVNameIndex::holdsBelow(const NUVASNCBuffer& wildcard) {
    const std::string domain = NUVNameForm::reversedKey(NUVASNCBuffer(wildcard.data + 2, wildcard.length - 2));
    return looseKeys().anyLonger(domain + '.');
}

const NUVNameIndex::TextIndex& NUVNameIndex::exactKeys() { return built(keyIndex, set, NUVNameForm::subtreeKey); }

const NUVNameIndex::TextIndex& NUVNameIndex::looseKeys() {
    return built(looseKeyIndex, set, NUVNameForm::looseSubtreeKey);
}

const NUVNameIndex::RdnIndex& NUVNameIndex::exactRdns() { return built(rdnIndex, set, exactRdnKeys); }

const NUVNameIndex::RdnIndex& NUVNameIndex::looseRdns() { return built(looseRdnIndex, set, looseRdnKeys); }
