#include "asnbase/nuvasnutctime.h"

int NUVASNUTCTime::set_seconds(long seconds) {
    NUVASNTimeFields f;
    from_epoch(seconds, f);
    if (f.year < 1950 || f.year > 2049) return NUVASN_ERR_RANGE;
    return assign(f, false);
}

bool NUVASNUTCTime::parse(const unsigned char* s, size_t n, NUVASNTimeFields& out) const {
    return parse_fields(s, n, 2, out);
}
