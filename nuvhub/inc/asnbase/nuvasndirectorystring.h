// DirectoryString ::= CHOICE { teletexString, printableString,
//     universalString, utf8String, bmpString }
#ifndef NUVASNDIRECTORYSTRING_H
#define NUVASNDIRECTORYSTRING_H

#include "nuvasncharstring.h"

// Narrows the character string base to five universal tags: 20, 19, 28, 12 and 30. Tag matching
// and codeset tracking are inherited; an IA5String (22) is not in the set.
class NUVASNDirectoryString : public NUVASNCharString {
public:
    explicit NUVASNDirectoryString(NUVASNSecurityType security)
        : NUVASNCharString(security, {NUVASN_TeletexString, NUVASN_PrintableString, NUVASN_UniversalString,
                                      NUVASN_UTF8String, NUVASN_BMPString}) {}
    const char* getRTTI() const override { return "NUVASNDirectoryString"; }
};

#endif
