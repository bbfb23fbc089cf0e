// Whole-object conveniences over the ASN.1 object model: DER in and out,
// and the text form of distinguished names. Failures are thrown as
// NUVASNException with the model's error value.
#ifndef NUVASNUTILITY_H
#define NUVASNUTILITY_H

#include "asnbase/nuvasnobject.h"
#include "nuvbuffer.h"
#include "nuvstring.h"

class NUVASNx500Name;

class NUVASNUtility {
public:
    // Options of getRFC2253String.
    enum RFC2253Flags : int {
        // Escapes the characters RFC 4514 reserves, control characters and
        // every byte of a non-ASCII character (as \XX), so that the text is
        // ASCII and reads back unambiguously.
        RFC2253_ESCAPE = 1,
        // Writes well-known attribute types by name (CN, O, ...); without
        // it, every type is written as its dotted identifier and every value
        // as # and the hexadecimal of its encoding.
        RFC2253_NAMES = 4,
        RFC2253_DEFAULT = RFC2253_ESCAPE | RFC2253_NAMES,
    };

    // The DER encoding of an object.
    static NUVBuffer getDEREncoding(const NUVASNObject& object);
    // Decodes exactly one element into the object; bytes after it are an
    // error. On failure the object is left empty.
    static void setDEREncoding(const NUVASNCBuffer& bytes, NUVASNObject& object);
    static void setDEREncoding(const NUVBuffer& bytes, NUVASNObject& object);

    // The RFC 4514 text of a name: the most specific RDN first, as RFC 2253
    // orders it, or with `reverse` in encoded order. The attributes of a
    // multi-valued RDN are joined by '+' and follow the same direction.
    // Types that have no name, and values that are not strings, are written
    // as # and the hexadecimal of the value's encoding.
    static NUVString getRFC2253String(const NUVASNx500Name& name, bool reverse = false, int flags = RFC2253_DEFAULT);
};

#endif
