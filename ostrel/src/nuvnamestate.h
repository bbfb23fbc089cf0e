// The name-constraint state of a chain: one subtree set for each GeneralName
// form 0 to 7. The chain state holds two: the permitted subtrees, built
// universal (every name of every form permitted), and the excluded
// subtrees, built empty. Over a chain the permitted sets only narrow and
// the excluded sets only grow.
//
// Where the matching lives, so that a change lands where it counts:
// - Validation runs isPermitted and isExcluded, which test a name against a
//   whole set through an index of the set (NUVNameIndex, built on first use,
//   dropped when the set changes), so that a certificate with many names
//   under many subtrees costs one search per name. The index reads a
//   permitted set exactly and an excluded set loosely (NUVNameForm): an
//   exclusion catches more than a permitted subtree admits, never less.
// - intersectWith narrows a set by the exact subtree keys of NUVNameForm,
//   not by the matchers.
// - The matchers (patternMatches and the match functions) test one name
//   against one subtree under the exact reading of a permitted set, from
//   the same rules of NUVNameForm. Validation does not call them; they are
//   the single-pair reference the tests and the fuzz target hold the index
//   to: a permitted set answers as its subtrees do one by one, and an
//   excluded set catches at least what they match.
#ifndef NUVNAMESTATE_H
#define NUVNAMESTATE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "asnbase/nuvasncbuffer.h"
#include "nuvnameform.h"
#include "nuvnamestateimpl.h"
#include "x509/nuvasngeneralsubtree.h"

class NUVNameIndex;

class NUVNameState {
public:
    using Subtrees = NUVASNSequenceOf<NUVASNGeneralSubtree>;
    static constexpr int kForms = 8;

    explicit NUVNameState(bool universal);
    ~NUVNameState();
    NUVNameState(const NUVNameState&) = delete;
    NUVNameState& operator=(const NUVNameState&) = delete;

    // Some set is universal or holds a subtree.
    bool haveConstraints() const;
    // Every set is universal.
    bool unboundedConstraints() const;
    // Tests of a name against the set of its form, an SmtpUTF8Mailbox
    // otherName against the rfc822Name set (NUVNameForm::constrainedForm).
    // Names of a form without a set are never constrained. A name its
    // form's rules cannot read (a URI without a plain host, a malformed
    // dNSName or mailbox, a mailbox with a domain that is not ASCII) lies
    // within no permitted subtree and counts as excluded under any excluded
    // one. An excluded set also catches, under the loose reading, a mailbox
    // whose local part differs only in case, an address of the other family
    // in its IPv4-mapped form, a dNSName below the domain of a leading-dot
    // subtree, a wildcard dNSName that may stand for a name it holds, and a
    // directoryName that matches one of its subtrees under a looser
    // comparison of attribute values.
    bool isPermitted(const NUVASNGeneralName& name) const;
    bool isExcluded(const NUVASNGeneralName& name) const;

    // Adds copies of the bases to the sets that are not universal.
    void unionWith(const Subtrees& subtrees);
    // Narrows each set of a form the subtrees name: a universal set takes
    // copies of the bases; a finite set keeps only the recorded subtrees
    // that one of the bases admits exactly as it does (the two lie within
    // each other), so a set never gains a subtree.
    void intersectWith(const Subtrees& subtrees);

    // The set of form 0 to 7.
    const NUVNameStateImpl& subtreeSet(int form) const { return sets[form]; }

    // Whether name lies within the subtree constraint, of the same form (an
    // SmtpUTF8Mailbox within an rfc822Name subtree); 571004 for a form
    // without matcher.
    static bool patternMatches(const NUVASNGeneralName& name, const NUVASNGeneralName& constraint);
    static bool matchRFC822(const NUVASNIA5String& name, const NUVASNIA5String& constraint);
    static bool matchDNS(const NUVASNIA5String& name, const NUVASNIA5String& constraint);
    static bool matchDN(const NUVASNx500Name& name, const NUVASNx500Name& constraint);
    static bool matchURI(const NUVASNIA5String& name, const NUVASNIA5String& constraint);
    static bool matchIPAddress(const NUVASNOctetString& name, const NUVASNOctetString& constraint);
    // A constraint starting with '.' matches the names that end in it after
    // at least one byte; any other only the same text. Case is ignored.
    static bool matchPattern(const NUVASNCBuffer& name, const NUVASNCBuffer& constraint);
    // The first n bytes of a and b are equal, ignoring case.
    static bool strnIA5cmp(const unsigned char* a, const unsigned char* b, uint32_t n);

private:
    // The matched part of the text of a name of a text form lies within the subtree.
    static bool matchText(int form, const NUVBuffer& name, const NUVASNIA5String& constraint);
    static bool hasSet(int form) { return form >= 0 && form < kForms; }
    static void checkForms(const Subtrees& subtrees);
    void insertCopy(int form, const NUVASNGeneralName& base);
    void narrow(int form, const std::vector<const NUVASNGeneralName*>& bases);
    NUVNameIndex& index(int form) const;

    // Held in place: a chain state makes sixteen of them at every validation.
    NUVNameStateImpl sets[kForms];
    mutable std::unique_ptr<NUVNameIndex> indexes[kForms];
};

#endif
