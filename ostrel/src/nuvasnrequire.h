// Reads of host ASN.1 values answer 0 or an error value; the checks turn a
// non-zero answer into the NUVASNException that the validator maps to a
// status. The exception names the caller's file and line, not this one's:
// the default arguments are filled in where the call is made. (Builtins
// rather than std::source_location, which clang 14 cannot provide with
// the GNU standard library the fuzz targets are built against.)
#ifndef NUVASNREQUIRE_H
#define NUVASNREQUIRE_H

// Throws NUVASNException with `rc` as its code when `rc` is not 0.
void requireASN(int rc, const char* file = __builtin_FILE(), unsigned int line = __builtin_LINE());

#endif
