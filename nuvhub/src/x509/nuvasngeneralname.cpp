/*
 * Describes a general name as a choice of nine alternatives and orders two such names. The
 * constructor gives the context tags, either on the member itself or as the tag that an open value
 * is expected to have; comparison then works on the alternative selected.
 */
#include "x509/nuvasngeneralname.h"

namespace {

// [tag] IMPLICIT for a member held by value.
void tag_implicit(NUVASNObject& member, uint32_t tag) {
    member.set_tag(tag);
    member.set_class(NUVASN_CLASS_CONTEXT);
}

}  // namespace

NUVASNGeneralName::NUVASNGeneralName(NUVASNSecurityType security)
    : NUVASNChoice(security),
      otherName(security),
      rfc822Name(security),
      dNSName(security),
      directoryName(security),
      x400Address(security),
      uniformResourceIdentifier(security),
      iPAddress(security),
      ediPartyName(security),
      registeredID(security) {
    otherName.set_expected(NUVASN_CLASS_CONTEXT, 0);
    tag_implicit(rfc822Name, 1);
    tag_implicit(dNSName, 2);
    x400Address.set_expected(NUVASN_CLASS_CONTEXT, 3);
    tag_implicit(uniformResourceIdentifier, 6);
    tag_implicit(iPAddress, 7);
    // Tags and registration order differ: ediPartyName has tag 5 but is registered eighth.
    ediPartyName.set_expected(NUVASN_CLASS_CONTEXT, 5);
    tag_implicit(registeredID, 8);
    // Registration order gives the indices of Form.
    register_child(&otherName);
    register_child(&rfc822Name);
    register_child(&dNSName);
    register_child(&directoryName);
    register_child(&x400Address);
    register_child(&uniformResourceIdentifier);
    register_child(&iPAddress);
    register_child(&ediPartyName);
    register_child(&registeredID);
}

int NUVASNGeneralName::compare(const NUVASNGeneralName& a, const NUVASNGeneralName& b) {
    // The kind of name decides first, so names of different kinds are never equal; two names with
    // nothing selected are.
    if (a.selected() != b.selected()) return a.selected() < b.selected() ? -1 : 1;
    if (a.selected() < 0) return 0;
    // Compared as a name, so that the order of attributes within an RDN does not matter.
    if (a.selected() == DIRECTORY_NAME) return NUVASNx500Name::compare(a.directoryName.inner, b.directoryName.inner);
    return NUVASNObject::compare(*a.get_selected(), *b.get_selected());
}
