// The subtrees of one set of a name-constraint state, arranged so that a
// name is tested against all of them in one search rather than one by one:
// text subtrees by their reversed upper-cased text, iPAddress subtrees by
// the bits they fix, directoryName subtrees by their RDN keys. The search
// structure is built when the first name is tested, after that name has
// been read, so that a malformed name fails before any subtree is looked at.
#ifndef NUVNAMEINDEX_H
#define NUVNAMEINDEX_H

#include <cstdint>
#include <optional>
#include <string>

#include "nuvnameform.h"
#include "nuvprefixindex.h"

class NUVASNGeneralName;
class NUVNameStateImpl;

class NUVNameIndex {
public:
    // The set must stay unchanged while the index is in use.
    NUVNameIndex(int form, const NUVNameStateImpl& set);

    // Whether the name, of the set's form, lies within one of the subtrees.
    bool admits(const NUVASNGeneralName& name);

private:
    using Fits = bool (*)(const NUVASNCBuffer&, uint32_t);

    bool admitsText(const NUVBuffer& name, Fits fits);
    const NUVPrefixIndex<std::string>& keys();
    const NUVPrefixIndex<NUVNameForm::RdnKeys>& rdns();

    int form;
    const NUVNameStateImpl& set;
    std::optional<NUVPrefixIndex<std::string>> keyIndex;
    std::optional<NUVPrefixIndex<NUVNameForm::RdnKeys>> rdnIndex;
};

#endif
