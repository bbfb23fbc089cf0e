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
    // Whether a constraint of lc bytes that ends a name bounds it where the
    // form requires.
    using Fits = bool (*)(const NUVASNCBuffer& name, uint32_t lc);

    // The value's bytes; a failed read is thrown as NUVASNException.
    static NUVBuffer text(const NUVASNIA5String& value);
    static NUVBuffer octets(const NUVASNOctetString& value);
    // The text of a name of a text form (rfc822Name, dNSName, URI); 571004
    // for any other form.
    static NUVBuffer text(const NUVASNGeneralName& name);

    // Upper-cased and reversed, so that the end of a text is the start of its key.
    static std::string reversedKey(const NUVASNCBuffer& text);
    // One trailing dot dropped: "host.example." and "host.example" name the
    // same host, in names and in subtrees alike.
    static NUVASNCBuffer withoutRootDot(const NUVASNCBuffer& text);

    // The part of a name of a text form that subtrees are matched against,
    // a view into text: a dNSName or mailbox without its trailing dot, the
    // host of a URI. False when the name is not one a relying party reads in
    // a single way; such a name lies within no permitted subtree and cannot
    // be shown to lie outside an excluded one.
    static bool matchedPart(int form, const NUVASNCBuffer& text, NUVASNCBuffer& part);
    // The fit rule of a text form.
    static Fits fits(int form);
    // A dNSName whose first label is "*": a TLS client takes it for any
    // name with one label in place of the star.
    static bool isWildcard(const NUVASNCBuffer& dnsName);

    // A constraint starting with '.' (then also name[ln - lc]) needs at least
    // one byte before it; any other constraint must be the whole name.
    static bool patternFits(const NUVASNCBuffer& name, uint32_t lc);
    // dNSName: the whole name, or a tail that starts a label and leaves at
    // least one byte before that label's dot. The empty subtree is the root,
    // which holds every name.
    static bool dnsFits(const NUVASNCBuffer& name, uint32_t lc);
    // rfc822Name: a tail holding an at sign (a mailbox) must be the whole
    // name; any other must fit the domain after the last at sign as a pattern.
    static bool rfc822Fits(const NUVASNCBuffer& name, uint32_t lc);

    // The 128 bits of an iPAddress name of 4 or 16 octets; else 571016.
    static Bits addressBits(const NUVASNCBuffer& octets);
    // The bits an iPAddress subtree of 8 or 32 octets fixes, its address
    // masked; else, or for a mask that is not a contiguous prefix, 571016.
    static Bits subtreeBits(const NUVASNCBuffer& octets);

    // One key per RDN, equal for two RDNs exactly when NUVASNRDN::compare
    // finds them equal.
    static RdnKeys rdnKeys(const NUVASNx500Name& name);
    // One key per RDN under a looser equality, for excluded subtrees: a value
    // of any string type counts as its UTF-8 text, normalised as the name
    // comparison normalises a PrintableString, so that every encoding a
    // relying party could read as the same name meets the exclusion.
    static RdnKeys looseRdnKeys(const NUVASNx500Name& name);

    // Equal for two subtrees of a form exactly when each lies within the
    // other, that is when they admit the same names; 571004 for a form
    // without matcher.
    static std::string subtreeKey(const NUVASNGeneralName& subtree);
};

#endif
