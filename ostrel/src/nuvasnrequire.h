// Reads of host ASN.1 values answer 0 or an error value; the checks turn a
// non-zero answer into the NUVASNException that the validator maps to a
// status. The exception names the caller's file and line, not this one's.
#ifndef NUVASNREQUIRE_H
#define NUVASNREQUIRE_H

#include <source_location>

class NUVASNObject;

// Throws NUVASNException with `rc` as its code when `rc` is not 0.
void requireASN(int rc, const std::source_location& where = std::source_location::current());

// Makes `to` an exact copy of `from`: `from` is encoded and the encoding
// decoded into `to`. A failure of either step is thrown as requireASN does.
void requireCopyASN(const NUVASNObject& from, NUVASNObject& to,
                    const std::source_location& where = std::source_location::current());

#endif
