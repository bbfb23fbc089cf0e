#include "nuvasnrequire.h"

#include <cstdint>

#include "asnbase/nuvasnobject.h"
#include "nuvexception.h"

void requireASN(int rc, const std::source_location& where) {
    if (rc != 0) throw NUVASNException(where.file_name(), static_cast<uint64_t>(where.line()), rc, NUVString());
}

void requireCopyASN(const NUVASNObject& from, NUVASNObject& to, const std::source_location& where) {
    NUVASNBuffer encoding;
    requireASN(from.write(encoding), where);
    NUVASNCBuffer cursor = encoding;
    requireASN(to.read(cursor), where);
}
