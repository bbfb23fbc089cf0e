#include "nuvnamestate.h"

#include <algorithm>
#include <set>
#include <string>

#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvnameform.h"
#include "nuvnameindex.h"
#include "nuvnamestateimpl.h"
#include "nuvprefixindex.h"
#include "nuvtracescope.h"
#include "nuvvalerrors.h"

namespace {

// An independent copy of a subtree base, made through its DER encoding.
std::unique_ptr<NUVASNGeneralName> copyOf(const NUVASNGeneralName& base) {
    auto copy = std::make_unique<NUVASNGeneralName>(0);
    NUVASNUtility::setDEREncoding(NUVASNUtility::getDEREncoding(base), *copy);
    return copy;
}

}  // namespace

NUVNameState::NUVNameState(bool universal)
    : sets{NUVNameStateImpl(universal), NUVNameStateImpl(universal), NUVNameStateImpl(universal),
           NUVNameStateImpl(universal), NUVNameStateImpl(universal), NUVNameStateImpl(universal),
           NUVNameStateImpl(universal), NUVNameStateImpl(universal)} {
    static_assert(kForms == 8, "one set for each form");
    NUV_TRACE_SCOPE("NUVNameState::ctor");
}

NUVNameState::~NUVNameState() { NUV_TRACE_SCOPE("NUVNameState::dtor"); }

bool NUVNameState::haveConstraints() const {
    NUV_TRACE_SCOPE("haveConstraints");
    return std::any_of(std::begin(sets), std::end(sets),
                       [](const auto& set) { return set.universal || !set.elements.empty(); });
}

bool NUVNameState::unboundedConstraints() const {
    NUV_TRACE_SCOPE("unboundedConstraints");
    return std::all_of(std::begin(sets), std::end(sets), [](const auto& set) { return set.universal; });
}

bool NUVNameState::isPermitted(const NUVASNGeneralName& name) const {
    NUV_TRACE_SCOPE("isPermitted");
    const int form = NUVNameForm::constrainedForm(name);
    if (!hasSet(form) || sets[form].universal) return true;
    return !sets[form].elements.empty() && index(form).admits(name);
}

bool NUVNameState::isExcluded(const NUVASNGeneralName& name) const {
    NUV_TRACE_SCOPE("isExcluded");
    const int form = NUVNameForm::constrainedForm(name);
    if (!hasSet(form) || sets[form].elements.empty()) return false;
    return index(form).catches(name);
}

NUVNameIndex& NUVNameState::index(int form) const {
    if (!indexes[form]) indexes[form] = std::make_unique<NUVNameIndex>(form, sets[form]);
    return *indexes[form];
}

void NUVNameState::unionWith(const Subtrees& subtrees) {
    NUV_TRACE_SCOPE("unionWith");
    checkForms(subtrees);
    for (unsigned int i = 0; i < subtrees.size(); ++i) {
        const NUVASNGeneralName& base = subtrees.at(i)->base;
        if (!sets[base.selected()].universal) insertCopy(base.selected(), base);
    }
}

void NUVNameState::intersectWith(const Subtrees& subtrees) {
    NUV_TRACE_SCOPE("intersectWith");
    checkForms(subtrees);
    // The bases of a form are gathered before narrowing because they are alternatives. With A and
    // B recorded and A and B given, narrowing by A alone would drop B, and then narrowing by B
    // would drop A, leaving nothing.
    std::vector<const NUVASNGeneralName*> bases[kForms];
    for (unsigned int i = 0; i < subtrees.size(); ++i) {
        const NUVASNGeneralName& base = subtrees.at(i)->base;
        bases[base.selected()].push_back(&base);
    }
    for (int form = 0; form < kForms; ++form)
        if (!bases[form].empty()) narrow(form, bases[form]);
}

void NUVNameState::checkForms(const Subtrees& subtrees) {
    for (unsigned int i = 0; i < subtrees.size(); ++i)
        if (!hasSet(subtrees.at(i)->base.selected()))
            NUV_THROW(NUVVALException, NUVVAL_ERR_UNHANDLED_NAME_FORM, "Unknown NUVASNGeneralName constraint type.");
}

void NUVNameState::insertCopy(int form, const NUVASNGeneralName& base) {
    indexes[form].reset();
    std::unique_ptr<NUVASNGeneralName> copy = copyOf(base);
    // A copy equal to a recorded subtree is dropped with the unique_ptr.
    if (sets[form].insert(copy.get()).second) copy.release();
}

// Two subtrees have the same key exactly when each lies within the other,
// so one search per recorded subtree finds whether a base admits what it
// admits; a recorded subtree that only lies within a broader base, or
// holds a narrower one, is dropped.
void NUVNameState::narrow(int form, const std::vector<const NUVASNGeneralName*>& bases) {
    NUVNameStateImpl& set = sets[form];
    if (set.universal) {
        for (const NUVASNGeneralName* base : bases) insertCopy(form, *base);
        return;
    }
    indexes[form].reset();
    std::set<std::string> admitted;
    for (const NUVASNGeneralName* base : bases) admitted.insert(NUVNameForm::subtreeKey(*base));
    for (auto it = set.elements.begin(); it != set.elements.end();) {
        if (admitted.count(NUVNameForm::subtreeKey(**it)) != 0) {
            ++it;
            continue;
        }
        NUVASNGeneralName* dropped = *it;
        it = set.elements.erase(it);
        delete dropped;
    }
}

bool NUVNameState::patternMatches(const NUVASNGeneralName& name, const NUVASNGeneralName& constraint) {
    NUV_TRACE_SCOPE("patternMatches");
    switch (constraint.selected()) {
    // An SmtpUTF8Mailbox meets rfc822Name subtrees as its mailbox.
    case NUVASNGeneralName::RFC822_NAME:
        return matchText(NUVASNGeneralName::RFC822_NAME, NUVNameForm::text(name), constraint.rfc822Name);
    case NUVASNGeneralName::DNS_NAME: return matchDNS(name.dNSName, constraint.dNSName);
    case NUVASNGeneralName::DIRECTORY_NAME: return matchDN(name.directoryName.inner, constraint.directoryName.inner);
    case NUVASNGeneralName::URI:
        return matchURI(name.uniformResourceIdentifier, constraint.uniformResourceIdentifier);
    case NUVASNGeneralName::IP_ADDRESS: return matchIPAddress(name.iPAddress, constraint.iPAddress);
    default:
        NUV_THROW(NUVVALException, NUVVAL_ERR_UNHANDLED_NAME_FORM, "Unknown NUVASNGeneralName constraint type.");
    }
}

bool NUVNameState::matchRFC822(const NUVASNIA5String& name, const NUVASNIA5String& constraint) {
    NUV_TRACE_SCOPE("matchRFC822");
    return matchText(NUVASNGeneralName::RFC822_NAME, NUVNameForm::text(name), constraint);
}

bool NUVNameState::matchDNS(const NUVASNIA5String& name, const NUVASNIA5String& constraint) {
    NUV_TRACE_SCOPE("matchDNS");
    return matchText(NUVASNGeneralName::DNS_NAME, NUVNameForm::text(name), constraint);
}

bool NUVNameState::matchDN(const NUVASNx500Name& name, const NUVASNx500Name& constraint) {
    NUV_TRACE_SCOPE("matchDN");
    // The constraint is compared from the first RDN on, so one of two RDNs bounds any name that
    // starts with both, and an empty one bounds every name.
    if (name.size() < constraint.size()) return false;
    for (unsigned int i = 0; i < constraint.size(); ++i)
        if (NUVASNRDN::compare(*name.at(i), *constraint.at(i)) != 0) return false;
    return true;
}

bool NUVNameState::matchURI(const NUVASNIA5String& name, const NUVASNIA5String& constraint) {
    NUV_TRACE_SCOPE("matchURI");
    return matchText(NUVASNGeneralName::URI, NUVNameForm::text(name), constraint);
}

bool NUVNameState::matchIPAddress(const NUVASNOctetString& name, const NUVASNOctetString& constraint) {
    const NUVNameForm::Bits address = NUVNameForm::addressBits(NUVNameForm::octets(name).get());
    const NUVNameForm::Bits subtree = NUVNameForm::subtreeBits(NUVNameForm::octets(constraint).get());
    return NUVPrefixIndex<NUVNameForm::Bits>::begins(subtree, address);
}

bool NUVNameState::matchPattern(const NUVASNCBuffer& name, const NUVASNCBuffer& constraint) {
    NUV_TRACE_SCOPE("matchPattern");
    const uint32_t lc = constraint.length;
    return lc <= name.length && strnIA5cmp(name.data + name.length - lc, constraint.data, lc) &&
           NUVNameForm::patternFits(name, lc);
}

bool NUVNameState::strnIA5cmp(const unsigned char* a, const unsigned char* b, uint32_t n) {
    // True means equal, unlike strncmp. An n of 0 counts as equal, and both buffers must hold n
    // bytes.
    NUV_TRACE_SCOPE("strnIA5cmp");
    for (uint32_t i = 0; i < n; ++i)
        if (NUVASNIA5String::toUpper(a[i]) != NUVASNIA5String::toUpper(b[i])) return false;
    return true;
}

// The name is read first, so that a malformed one fails before the subtree
// is looked at. Compared by their exact keys, as a permitted set's index
// compares them.
bool NUVNameState::matchText(int form, const NUVBuffer& name, const NUVASNIA5String& constraint) {
    const NUVBuffer subtree = NUVNameForm::text(constraint);
    NUVASNCBuffer part;
    if (!NUVNameForm::matchedPart(form, name.get(), part)) return false;
    const NUVASNCBuffer bound = NUVNameForm::withoutRootDot(subtree.get());
    return NUVPrefixIndex<std::string>::begins(NUVNameForm::textKey(form, bound), NUVNameForm::textKey(form, part)) &&
           NUVNameForm::fits(form)(part, bound.length);
}
