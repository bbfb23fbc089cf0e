// An attribute of a directory entry as the server named it (options
// included, e.g. "cACertificate;binary") with its values.
#ifndef NUVLDAPATTRIBUTE_H
#define NUVLDAPATTRIBUTE_H

#include <string>
#include <vector>

#include "nuvbuffer.h"

struct NUVLdapAttribute {
    std::string description;
    std::vector<NUVBuffer> values;
};

#endif
