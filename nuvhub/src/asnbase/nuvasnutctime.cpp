/*
 * Handles the time format with a two-digit year, which can express only 1950 to 2049. set_seconds
 * refuses years outside that window, since assign would drop the century, and parse maps the
 * digits back into it.
 */
#include "asnbase/nuvasnutctime.h"

int NUVASNUTCTime::set_seconds(long seconds) {
    NUVASNTimeFields f;
    from_epoch(seconds, f);
    if (f.year < 1950 || f.year > 2049) return NUVASN_ERR_RANGE;
    return assign(seconds, false);
}

bool NUVASNUTCTime::parse(const unsigned char* s, size_t n, NUVASNTimeFields& out) const {
    out = NUVASNTimeFields();
    int yy;
    if (!digits(s, n, 0, 2, yy) || !digits(s, n, 2, 2, out.month) || !digits(s, n, 4, 2, out.day) ||
        !digits(s, n, 6, 2, out.hour) || !digits(s, n, 8, 2, out.minute))
        return false;
    // 50 becomes 1950 and 49 becomes 2049.
    out.year = yy >= 50 ? 1900 + yy : 2000 + yy;
    size_t pos = 10;
    // Seconds may be left out; a digit here means they are given, anything else must start the
    // zone.
    if (pos < n && s[pos] >= '0' && s[pos] <= '9') {
        if (!digits(s, n, pos, 2, out.second)) return false;
        pos += 2;
    }
    return zone(s, n, pos, out) && plausible(out);
}
