// The name-constraint matchers from untrusted bytes: a NameConstraints
// value followed by a GeneralNames value. Each name is tested against each
// subtree base of the form it is constrained by (an SmtpUTF8Mailbox by the
// rfc822Name bases), and against the permitted and excluded states made
// from the two lists: the permitted state must answer as the matchers do
// one subtree at a time, and the excluded state must catch at least what
// they match.
#include <cstddef>
#include <cstdint>

#include "fuzzcodec.h"
#include "nuvnamestate.h"
#include "x509/nuvasnxnameconstraints.h"

namespace {

using GeneralNames = NUVASNSequenceOf<NUVASNGeneralName>;

bool hasMatcher(int form) {
    return form == NUVASNGeneralName::RFC822_NAME || form == NUVASNGeneralName::DNS_NAME ||
           form == NUVASNGeneralName::DIRECTORY_NAME || form == NUVASNGeneralName::URI ||
           form == NUVASNGeneralName::IP_ADDRESS;
}

// How many bases of the name's form there are, and whether one admits it.
struct Matches {
    unsigned int sameForm = 0;
    bool any = false;
};

Matches match(const NUVNameState::Subtrees& subtrees, const NUVASNGeneralName& name) {
    Matches found;
    for (unsigned int i = 0; i < subtrees.size(); ++i) {
        const NUVASNGeneralName& base = subtrees.at(i)->base;
        if (base.selected() != NUVNameForm::constrainedForm(name)) continue;
        ++found.sameForm;
        FuzzCodec::tolerate([&] { found.any = found.any || NUVNameState::patternMatches(name, base); });
    }
    return found;
}

// Only lists of handled forms make a state; the others are refused whole.
bool allHandled(const NUVNameState::Subtrees& subtrees) {
    for (unsigned int i = 0; i < subtrees.size(); ++i)
        if (!hasMatcher(subtrees.at(i)->base.selected())) return false;
    return true;
}

void checkStates(const NUVASNXNameConstraints& constraints, const GeneralNames& names) {
    NUVNameState permitted(true);
    NUVNameState excluded(false);
    const bool checkPermitted = allHandled(constraints.permittedSubtrees);
    const bool checkExcluded = allHandled(constraints.excludedSubtrees);
    FuzzCodec::tolerate([&] { permitted.intersectWith(constraints.permittedSubtrees); });
    FuzzCodec::tolerate([&] { excluded.unionWith(constraints.excludedSubtrees); });
    for (unsigned int i = 0; i < names.size(); ++i) {
        const NUVASNGeneralName& name = *names.at(i);
        bool isPermitted = false;
        bool isExcluded = false;
        FuzzCodec::tolerate([&] { isPermitted = permitted.isPermitted(name); });
        FuzzCodec::tolerate([&] { isExcluded = excluded.isExcluded(name); });
        if (!hasMatcher(NUVNameForm::constrainedForm(name))) continue;
        const Matches inPermitted = match(constraints.permittedSubtrees, name);
        if (checkPermitted)
            FuzzCodec::require(isPermitted == (inPermitted.sameForm == 0 || inPermitted.any),
                               "the permitted state answers as its subtrees do one by one");
        // An excluded set catches more than the matchers find one subtree
        // at a time (wildcards, a looser comparison of directory names,
        // names that cannot be read), never less.
        if (checkExcluded)
            FuzzCodec::require(!match(constraints.excludedSubtrees, name).any || isExcluded,
                               "a name an excluded subtree matches is excluded");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NUVASNHeader header;
    if (NUVASNHeader::parse(NUVASNCBuffer(data, static_cast<uint32_t>(size)), header) != 0) return 0;
    const size_t split = header.headerLength + header.length;
    NUVASNXNameConstraints constraints(0);
    GeneralNames names(0);
    if (!FuzzCodec::decode(data, split, constraints) || !FuzzCodec::decode(data + split, size - split, names)) return 0;
    checkStates(constraints, names);
    return 0;
}
