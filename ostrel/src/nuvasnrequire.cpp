#include "nuvasnrequire.h"

#include "nuvexception.h"

void requireASN(int rc, const char* file, unsigned int line) {
    if (rc != 0) throw NUVASNException(file, line, rc, NUVString());
}
