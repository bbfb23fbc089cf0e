// The extension value classes, each with the identifier of the extension
// whose value it decodes. The extension target picks a kind by its first
// input byte, the certificate target by an extension's identifier.
#ifndef FUZZEXTENSIONKINDS_H
#define FUZZEXTENSIONKINDS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "asnbase/nuvasnobject.h"

class NUVASNObjectID;

class FuzzExtensionKinds {
public:
    struct Kind {
        const char* name;
        // The extensions whose values are of this class.
        std::vector<std::vector<unsigned long>> oids;
        std::unique_ptr<NUVASNObject> (*make)();
        // The checks particular to the class, on a decoded value; may be null.
        void (*exercise)(const NUVASNObject& value);
    };

    // In a fixed order: a seed's first byte is its kind's index.
    static const std::vector<Kind>& all();
    // The kind of an extension identifier, or null.
    static const Kind* find(const NUVASNObjectID& oid);
    // Decodes the bytes as a value of the kind and exercises what decoded.
    static void decode(const Kind& kind, const uint8_t* data, size_t size);
};

#endif
