// Splits PEM text into its labelled blocks and decodes their bodies. Text
// around the blocks, such as the comments of a certificate bundle, is passed
// over. Bad input never throws: a block whose body is not base64 carries its
// own error, and a block that cannot be delimited (a malformed BEGIN line, an
// END line missing or for another label) ends the split with an error, since
// nothing after it can be told apart with confidence.
#ifndef NUVPEMREADER_H
#define NUVPEMREADER_H

#include <string>
#include <string_view>
#include <vector>

#include "nuvbuffer.h"

class NUVPEMReader {
public:
    struct Block {
        std::string label;  // "CERTIFICATE", "X509 CRL", ...
        NUVBuffer der;      // the decoded body; empty when error is set
        std::string error;  // why the body did not decode; empty when it did
    };

    struct Result {
        std::vector<Block> blocks;  // in text order, up to the first that cannot be delimited
        std::string error;          // why the split stopped short; empty when it read the whole text
    };

    // The text holds a BEGIN marker, so it is meant as PEM rather than DER.
    static bool isPem(std::string_view text);
    static Result split(std::string_view text);
};

#endif
