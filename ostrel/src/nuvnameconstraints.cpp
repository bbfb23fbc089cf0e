#include "nuvnameconstraints.h"

#include <algorithm>

#include "nuvasnrequire.h"
#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvtracescope.h"
#include "nuvvalerrors.h"
#include "x509/nuvasnoid.h"
#include "x509/nuvasnxnameconstraints.h"

namespace {

// A form missing here makes validateGeneralSubtrees refuse the subtree, so a form needs a matcher
// before it is added.
bool handledForm(int form) {
    switch (form) {
    case NUVASNGeneralName::RFC822_NAME:
    case NUVASNGeneralName::DNS_NAME:
    case NUVASNGeneralName::DIRECTORY_NAME:
    case NUVASNGeneralName::URI:
    case NUVASNGeneralName::IP_ADDRESS: return true;
    default: return false;
    }
}

// The cast matters where char is signed: the byte 0xC3 would be negative there and pass as below
// 0x80.
bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The rfc822Name of an emailAddress value of any string type: a relying
// party reads the address whatever the encoding. Text an IA5String cannot
// carry becomes an empty name, one no rule can read, so that it fails
// wherever rfc822Name subtrees are in force.
std::unique_ptr<NUVASNGeneralName> emailAddress(const NUVASNAttributeTypeAndValue& attribute) {
    NUVASNCharString value(0);
    requireASN(attribute.value.decode_as(value));
    std::string text;
    if (!value.get_utf8(text) || !isAscii(text)) text.clear();
    auto address = std::make_unique<NUVASNGeneralName>(0);
    requireASN(address->select(NUVASNGeneralName::RFC822_NAME));
    requireASN(address->rfc822Name.set_value(NUVASN_IA5String, text));
    return address;
}

}  // namespace

int NUVNameConstraints::enforceNameConstraints(const NUVASNx500Name& subject, const GeneralNames* subjectAltName,
                                               const NUVNameState& permitted, const NUVNameState& excluded) {
    NUV_TRACE_SCOPE("enforceNameConstraints");
    // With no constraints in force no name is decoded, so a malformed address cannot cause a
    // failure here.
    if (permitted.unboundedConstraints() && !excluded.haveConstraints()) return 0;
    int status = 0;
    // Addresses in the subject count only when there is no SubjectAltName at all; one that is
    // present but empty still turns them off.
    if (subject.size() > 0) status = checkSubject(subject, subjectAltName == nullptr, permitted, excluded);
    for (unsigned int i = 0; status == 0 && subjectAltName != nullptr && i < subjectAltName->size(); ++i)
        status = checkName(*subjectAltName->at(i), permitted, excluded);
    return status;
}

int NUVNameConstraints::checkSubject(const NUVASNx500Name& subject, bool emails, const NUVNameState& permitted,
                                     const NUVNameState& excluded) {
    std::vector<std::unique_ptr<NUVASNGeneralName>> addresses;
    if (emails) extractEmailAddress(addresses, subject);
    for (const auto& address : addresses)
        if (int status = checkName(*address, permitted, excluded)) return status;
    NUVASNGeneralName directoryName(0);
    requireASN(directoryName.select(NUVASNGeneralName::DIRECTORY_NAME));
    NUVASNUtility::setDEREncoding(NUVASNUtility::getDEREncoding(subject), directoryName.directoryName.inner);
    return checkName(directoryName, permitted, excluded);
}

int NUVNameConstraints::checkName(const NUVASNGeneralName& name, const NUVNameState& permitted,
                                  const NUVNameState& excluded) {
    // The permitted test comes first, so a name that fails both tests is reported as not
    // permitted.
    if (!permitted.isPermitted(name)) return NUVVAL_ERR_NAME_NOT_PERMITTED;
    return excluded.isExcluded(name) ? NUVVAL_ERR_NAME_EXCLUDED : 0;
}

int NUVNameConstraints::updateNameConstraintsState(const NUVASNXNameConstraints* nameConstraints, bool critical,
                                                   NUVNameState& permitted, NUVNameState& excluded,
                                                   const SubtreeCheck& check) {
    NUV_TRACE_SCOPE("updateNameConstraintsState");
    if (nameConstraints == nullptr) return 0;
    if (!critical) return NUVVAL_ERR_NAMECONSTRAINTS_NOT_CRITICAL;
    int status = 0;
    if (nameConstraints->permittedSubtrees.is_present()) {
        // Here `check` is the caller's callback, which hides the function of that name above: its
        // refusal is returned as a status.
        status = check(nameConstraints->permittedSubtrees);
        if (status == 0) permitted.intersectWith(nameConstraints->permittedSubtrees);
    }
    // When this second list is refused, `permitted` has already been narrowed, so a non-zero
    // status does not mean that the states are unchanged.
    if (status == 0 && nameConstraints->excludedSubtrees.is_present()) {
        status = check(nameConstraints->excludedSubtrees);
        if (status == 0) excluded.unionWith(nameConstraints->excludedSubtrees);
    }
    return status;
}

int NUVNameConstraints::validateGeneralSubtrees(const Subtrees& subtrees) {
    NUV_TRACE_SCOPE("validateGeneralSubtrees");
    for (unsigned int i = 0; i < subtrees.size(); ++i) {
        const NUVASNGeneralSubtree& subtree = *subtrees.at(i);
        long minimum = 0;
        requireASN(subtree.minimum.get_value(minimum));
        if (minimum != 0) return NUVVAL_ERR_SUBTREE_MINIMUM;
        if (subtree.maximum.is_present()) return NUVVAL_ERR_SUBTREE_MAXIMUM;
        if (!handledForm(subtree.base.selected())) return NUVVAL_ERR_SUBTREE_NAME_FORM;
    }
    return 0;
}

bool NUVNameConstraints::extractEmailAddress(std::vector<std::unique_ptr<NUVASNGeneralName>>& out,
                                             const NUVASNx500Name& name) {
    NUV_TRACE_SCOPE("extractEmailAddress");
    bool found = false;
    for (unsigned int i = 0; i < name.size(); ++i) {
        const NUVASNRDN& rdn = *name.at(i);
        // One RDN can hold several attributes, so an address that shares its RDN with a common
        // name is found too.
        for (unsigned int j = 0; j < rdn.size(); ++j) {
            const NUVASNObjectID& type = rdn.at(j)->type;
            if (!type.is_equal(NUVASNOID::VALUE_EmailAddress, NUVASN_OID_COUNT(NUVASNOID::VALUE_EmailAddress))) continue;
            out.push_back(emailAddress(*rdn.at(j)));
            found = true;
        }
    }
    return found;
}
