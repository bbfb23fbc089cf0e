// Result values of the ASN.1 object model's value operations (0 is success).
#ifndef NUVASNERRORS_H
#define NUVASNERRORS_H

enum NUVASNError : int {
    NUVASN_OK = 0,
    NUVASN_ERR_TRUNCATED = 0x4E80001,    // an element runs past the end of its input
    NUVASN_ERR_TAG = 0x4E80002,          // an identifier other than the expected one
    NUVASN_ERR_BAD_VALUE = 0x4E80003,    // contents that are not a valid value of the type
    NUVASN_ERR_TOO_DEEP = 0x4E80004,     // nesting deeper than the decoder allows
    NUVASN_ERR_NO_ELEMENT = 0x4E80005,   // no element at an index
    NUVASN_ERR_MISSING = 0x4E80006,      // a mandatory member is absent
    NUVASN_ERR_TRAILING = 0x4E80007,     // bytes left over inside a constructed value
    NUVASN_ERR_INDEFINITE = 0x4E80008,   // an indefinite length, which DER never uses
    NUVASN_ERR_RANGE = 0x4E80009,        // a number that does not fit the requested type
    NUVASN_ERR_INVALID = 0x4E8000A,      // the object holds no valid value to encode
    NUVASN_ERR_LENGTH = 0x4E8000B,       // a length field malformed, oversized or not in its shortest form
    NUVASN_ERR_CONSTRUCTED = 0x4E8000C,  // the constructed form of a type that DER encodes primitive
    NUVASN_ERR_POLYMORPHIC = 0x4E8000E,  // implicit tagging of a polymorphic object
    NUVASN_ERR_NOT_ALLOWED = 0x4E80016,  // a value that is not allowed here
};

#endif
