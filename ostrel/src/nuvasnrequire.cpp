#include "nuvasnrequire.h"

#include "asnbase/nuvasnobject.h"
#include "nuvexception.h"

void requireASN(int rc, const char* file, unsigned int line) {
    if (rc != 0) throw NUVASNException(file, line, rc, NUVString());
}

void requireCopyASN(const NUVASNObject& from, NUVASNObject& to, const char* file, unsigned int line) {
    NUVASNBuffer encoding;
    requireASN(from.write(encoding), file, line);
    NUVASNCBuffer cursor = encoding;
    requireASN(to.read(cursor), file, line);
}
