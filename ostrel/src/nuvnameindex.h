// The subtrees of one set of a name-constraint state, arranged so that a
// name is tested against all of them in one search rather than one by one:
// text subtrees by their reversed text, iPAddress subtrees by the bits they
// fix, directoryName subtrees by their RDN keys, each under the exact
// reading of a permitted set or the loose one of an excluded set (see
// NUVNameForm). This is the matching that validation runs. The search
// structure of a reading is built when the first name is tested, after that
// name has been read, so that a malformed name fails before any subtree is
// looked at.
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

    // Whether the name, of the set's form (NUVNameForm::constrainedForm),
    // lies within one of the subtrees under the exact reading, as a
    // permitted set requires; false for a name the form's rules cannot read.
    bool admits(const NUVASNGeneralName& name);
    // Whether one of the subtrees catches the name, as an excluded set must:
    // besides what admits finds, what the loose reading finds (a mailbox's
    // local part in any case, an address of either family, a leading-dot
    // dNSName subtree as the names below its domain), a wildcard dNSName
    // caught by a subtree holding a name the wildcard stands for, a
    // directoryName by a subtree equal under the looser comparison, and a
    // name the form's rules cannot read by any subtree.
    bool catches(const NUVASNGeneralName& name);

private:
    using Fits = NUVNameForm::Fits;
    using TextIndex = NUVPrefixIndex<std::string>;
    using RdnIndex = NUVPrefixIndex<NUVNameForm::RdnKeys>;

    // The part of a name of a text form that subtrees match; false when the
    // name cannot be read.
    bool readText(const NUVASNGeneralName& name, NUVBuffer& text, NUVASNCBuffer& part) const;
    // Some subtree lies below the domain after a wildcard's star label, so
    // that a name the wildcard stands for may lie within the subtree. (A
    // subtree holding that domain holds the wildcard itself.)
    bool holdsBelow(const NUVASNCBuffer& wildcard);
    // The subtrees' keys under each reading, built on first use.
    const TextIndex& exactKeys();
    const TextIndex& looseKeys();
    const RdnIndex& exactRdns();
    const RdnIndex& looseRdns();

    int form;
    const NUVNameStateImpl& set;
    std::optional<TextIndex> keyIndex;
    std::optional<TextIndex> looseKeyIndex;
    std::optional<RdnIndex> rdnIndex;
    std::optional<RdnIndex> looseRdnIndex;
};

#endif
