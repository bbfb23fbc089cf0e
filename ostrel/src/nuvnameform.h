// The rules of the handled name forms, shared by the matchers that test one
// name against one subtree and by the index that tests a name against a
// whole subtree set, so that both always agree.
//
// Each form has two readings. The exact one is a permitted subtree's: a name
// lies within it only as RFC 5280 compares. The loose one is an excluded
// subtree's: it catches every name a relying party could take for one
// within, so an exclusion may catch more than the exact reading, never less.
//
// The text forms compare the key of a constraint with the start of a name's
// key, its text reversed; a fit rule then says whether a constraint of lc
// bytes that ends the name bounds it where the form requires. Keys ignore
// case, except that the exact key of an rfc822Name keeps the local part of a
// mailbox as written. iPAddress subtrees and addresses are bit strings, a
// subtree being the bits its mask keeps: exactly, each in the space of its
// own family (an IPv4 subtree holds only 4-octet addresses, an IPv6 subtree
// only 16-octet ones); loosely, all in the IPv6 space, an IPv4 address or
// subtree taken as its IPv4-mapped IPv6 form. A directoryName is the list of
// its RDNs' keys.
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
    // The text of a name of a text form (rfc822Name, dNSName, URI), or the
    // mailbox of an otherName that constrainedForm takes for an rfc822Name
    // (empty when none can be read); 571004 for any other name.
    static NUVBuffer text(const NUVASNGeneralName& name);

    // The form of the subtrees a name is tested against: rfc822Name for an
    // SmtpUTF8Mailbox otherName (RFC 9598), and for an otherName whose type
    // cannot be read, as it may be one; the name's own form otherwise.
    static int constrainedForm(const NUVASNGeneralName& name);

    // Upper-cased and reversed, so that the end of a text is the start of
    // its key: the loose key of every text form.
    static std::string reversedKey(const NUVASNCBuffer& text);
    // The exact key of a text of a form: as reversedKey, but an rfc822Name
    // keeps the part before its last at sign (a mailbox's local part) as
    // written, for RFC 5280 compares local parts exactly.
    static std::string textKey(int form, const NUVASNCBuffer& text);
    // One trailing dot dropped: "host.example." and "host.example" name the
    // same host, in names and in subtrees alike.
    static NUVASNCBuffer withoutRootDot(const NUVASNCBuffer& text);

    // The part of a name of a text form that subtrees are matched against,
    // a view into text: a dNSName or mailbox without its trailing dot, the
    // host of a URI. False when the name is not one a relying party reads in
    // a single way; such a name lies within no permitted subtree and cannot
    // be shown to lie outside an excluded one.
    static bool matchedPart(int form, const NUVASNCBuffer& text, NUVASNCBuffer& part);
    // The fit rule of a text form, exact and loose.
    static Fits fits(int form);
    static Fits looseFits(int form);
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
    // dNSName, loosely: also a subtree with a leading dot, read as the names
    // below the domain after it.
    static bool looseDnsFits(const NUVASNCBuffer& name, uint32_t lc);
    // rfc822Name: a tail holding an at sign (a mailbox) must be the whole
    // name; any other must fit the domain after the last at sign as a pattern.
    static bool rfc822Fits(const NUVASNCBuffer& name, uint32_t lc);

    // The bits of an iPAddress name of 4 or 16 octets, exact and loose;
    // else 571016.
    static Bits addressBits(const NUVASNCBuffer& octets);
    static Bits looseAddressBits(const NUVASNCBuffer& octets);
    // The bits an iPAddress subtree of 8 or 32 octets fixes, its address
    // masked, exact and loose; else, or for a mask that is not a contiguous
    // prefix, 571016.
    static Bits subtreeBits(const NUVASNCBuffer& octets);
    static Bits looseSubtreeBits(const NUVASNCBuffer& octets);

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
    // The key of a text or iPAddress subtree under the loose reading; 571004
    // for any other form.
    static std::string looseSubtreeKey(const NUVASNGeneralName& subtree);
};

#endif
