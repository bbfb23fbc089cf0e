/*
 * Answers whether a name lies within a set of subtrees, or must be caught by it, by turning both
 * into keys and looking for a subtree key that begins the name's key. The form given at
 * construction decides what a key is: address bits, RDN keys or reversed text. A text match must
 * also pass the form's fit rule. The indexes are built on first need from the set, which is held
 * by reference and must outlive this object.
 */
#include "nuvnameindex.h"

#include <vector>

#include "nuvnamestateimpl.h"
#include "x509/nuvasngeneralname.h"

namespace {

// For bits and RDN keys every prefix is a match, so no length needs a fit rule.
bool anyLength(size_t) { return true; }

}  // namespace

NUVNameIndex::NUVNameIndex(int nameForm, const NUVNameStateImpl& subtrees) : form(nameForm), set(subtrees) {}

bool NUVNameIndex::admits(const NUVASNGeneralName& name) {
    switch (form) {
    case NUVASNGeneralName::IP_ADDRESS: {
        // The address is read before the subtrees, whose reading may fail too.
        const NUVNameForm::Bits address = NUVNameForm::addressBits(NUVNameForm::octets(name.iPAddress).get());
        return keys().anyPrefix(address, anyLength);
    }
    case NUVASNGeneralName::DIRECTORY_NAME: {
        const NUVNameForm::RdnKeys rdnKeys = NUVNameForm::rdnKeys(name.directoryName.inner);
        return rdns(rdnIndex, NUVNameForm::rdnKeys).anyPrefix(rdnKeys, anyLength);
    }
    default: {
        NUVBuffer text;
        NUVASNCBuffer part;
        return readText(name, text, part) && admitsText(part);
    }
    }
}

bool NUVNameIndex::catches(const NUVASNGeneralName& name) {
    switch (form) {
    case NUVASNGeneralName::IP_ADDRESS: return admits(name);
    case NUVASNGeneralName::DIRECTORY_NAME: {
        const NUVNameForm::RdnKeys rdnKeys = NUVNameForm::looseRdnKeys(name.directoryName.inner);
        return rdns(looseRdnIndex, NUVNameForm::looseRdnKeys).anyPrefix(rdnKeys, anyLength);
    }
    default: {
        NUVBuffer text;
        NUVASNCBuffer part;
        // No subtree can be ruled out for such a name. The caller has to skip empty sets, for
        // which this would still be true.
        if (!readText(name, text, part)) return true;
        if (admitsText(part)) return true;
        return form == NUVASNGeneralName::DNS_NAME && NUVNameForm::isWildcard(part) && holdsBelow(part);
    }
    }
}

bool NUVNameIndex::readText(const NUVASNGeneralName& name, NUVBuffer& text, NUVASNCBuffer& part) const {
    text = NUVNameForm::text(name);
    return NUVNameForm::matchedPart(form, text.get(), part);
}

bool NUVNameIndex::admitsText(const NUVASNCBuffer& part) {
    const Fits fits = NUVNameForm::fits(form);
    return keys().anyPrefix(NUVNameForm::reversedKey(part),
                            [&](size_t lc) { return fits(part, static_cast<uint32_t>(lc)); });
}

// The subtree keys are reversed texts: a subtree below the domain D has a
// key that begins with D's key and a dot, and at least one byte after it.
bool NUVNameIndex::holdsBelow(const NUVASNCBuffer& wildcard) {
    // The 2 skips the star and its dot: *.example.com leads to the prefix MOC.ELPMAXE. with its
    // final dot, which begins the key of a.example.com.
    const std::string domain = NUVNameForm::reversedKey(NUVASNCBuffer(wildcard.data + 2, wildcard.length - 2));
    return keys().anyLonger(domain + '.');
}

const NUVPrefixIndex<std::string>& NUVNameIndex::keys() {
    if (!keyIndex) {
        std::vector<std::string> entries;
        for (const NUVASNGeneralName* subtree : set) entries.push_back(NUVNameForm::subtreeKey(*subtree));
        keyIndex.emplace(std::move(entries));
    }
    return *keyIndex;
}

const NUVPrefixIndex<NUVNameForm::RdnKeys>& NUVNameIndex::rdns(
    std::optional<NUVPrefixIndex<NUVNameForm::RdnKeys>>& index, NUVNameForm::RdnKeys (*keysOf)(const NUVASNx500Name&)) {
    // An index is built once, so it must always be passed with the same keysOf.
    if (!index) {
        std::vector<NUVNameForm::RdnKeys> entries;
        for (const NUVASNGeneralName* subtree : set) entries.push_back(keysOf(subtree->directoryName.inner));
        index.emplace(std::move(entries));
    }
    return *index;
}
