#include "nuvasnrequire.h"

#include <cstdint>

#include "nuvexception.h"

void requireASN(int rc, const std::source_location& where) {
    if (rc != 0) throw NUVASNException(where.file_name(), static_cast<uint64_t>(where.line()), rc, NUVString());
}
