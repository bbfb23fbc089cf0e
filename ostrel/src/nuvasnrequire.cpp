#include "nuvasnrequire.h"

#include <cstdint>

#include "nuvexception.h"

void requireASN(int rc, const char* file, int line) {
    if (rc != 0) throw NUVASNException(file, static_cast<uint64_t>(line), rc, NUVString());
}
