// The rules of the handled name forms, shared by the matchers that test one
// name against one subtree and by the index that tests a name against a
// whole subtree set, so that both always agree.
//
// The text forms compare a constraint with the end of a name, ignoring case;
// a fit rule then says whether a constraint of lc bytes that ends the name
// bounds it where the form requires. iPAddress subtrees and addresses are
// bit strings in the IPv4-mapped IPv6 space, a subtree being the bits its
// mask keeps; a directoryName is the list of its RDNs' keys.
#ifndef NUVNAMEFORM_H
#define NUVNAMEFORM_H

#include <cstdint>
#include <string>
#include <vector>

#include "nuvbuffer.h"

class NUVASNGeneralName;
class NUVASNIA5String;
class NUVASNOctetString;
class NUVASNx500Name;

class NUVNameForm {
public:
    using Bits = std::string;
    using RdnKeys = std::vector<std::string>;

    // The value's bytes; a failed read is thrown as NUVASNException.
    static NUVBuffer text(const NUVASNIA5String& value);
    static NUVBuffer octets(const NUVASNOctetString& value);

    // Upper-cased and reversed, so that the end of a text is the start of its key.
    static std::string reversedKey(const NUVASNCBuffer& text);

    // A constraint starting with '.' (then also name[ln - lc]) needs at least
    // one byte before it; any other constraint must be the whole name.
    static bool patternFits(const NUVASNCBuffer& name, uint32_t lc);
    // dNSName: the whole name, or a tail that starts a label and leaves at
    // least one byte before that label's dot.
    static bool dnsFits(const NUVASNCBuffer& name, uint32_t lc);
    // rfc822Name: a tail holding an at sign (a mailbox) must be the whole
    // name; any other must fit the domain after the last at sign as a pattern.
    static bool rfc822Fits(const NUVASNCBuffer& name, uint32_t lc);

    // The host of a URI's authority (RFC 3986): after "scheme://", past any
    // user information and its '@', up to the port, path, query or
    // fragment; an IP literal keeps its brackets. False when there is none.
    static bool uriHost(const NUVASNCBuffer& uri, NUVASNCBuffer& host);

    // The 128 bits of an iPAddress name of 4 or 16 octets; else 571016.
    static Bits addressBits(const NUVASNCBuffer& octets);
    // The bits an iPAddress subtree of 8 or 32 octets fixes, its address
    // masked; else, or for a mask that is not a contiguous prefix, 571016.
    static Bits subtreeBits(const NUVASNCBuffer& octets);

    // One key per RDN, equal for two RDNs exactly when NUVASNRDN::compare
    // finds them equal.
    static RdnKeys rdnKeys(const NUVASNx500Name& name);

    // Equal for two subtrees of a form exactly when each lies within the
    // other, that is when they admit the same names; 571004 for a form
    // without matcher.
    static std::string subtreeKey(const NUVASNGeneralName& subtree);
};

#endif
