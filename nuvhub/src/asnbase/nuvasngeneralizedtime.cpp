/*
 * Reads and sets an ASN.1 GeneralizedTime, which has a four-digit year. parse() takes year, month,
 * day and hour as required, then optional minutes and seconds, an optional fraction and a zone.
 * Ranges are left to plausible() at the end.
 */
#include "asnbase/nuvasngeneralizedtime.h"

int NUVASNGeneralizedTime::set_seconds(long seconds) {
    NUVASNTimeFields f;
    from_epoch(seconds, f);
    // Four digits cannot write a year outside 0 to 9999.
    if (f.year < 0 || f.year > 9999) return NUVASN_ERR_RANGE;
    return assign(seconds, true);
}

int NUVASNGeneralizedTime::get_value(int& year, int& month, int& day, int& hour, int& minute, int& second,
                                     long& fraction, int& offsetHours, int& offsetMinutes) const {
    if (!valid_) return NUVASN_ERR_INVALID;
    NUVASNTimeFields f = fields();
    year = f.year, month = f.month, day = f.day, hour = f.hour, minute = f.minute, second = f.second;
    fraction = f.fraction, offsetHours = f.offsetHours, offsetMinutes = f.offsetMinutes;
    return 0;
}

bool NUVASNGeneralizedTime::parse(const unsigned char* s, size_t n, NUVASNTimeFields& out) const {
    out = NUVASNTimeFields();
    if (!digits(s, n, 0, 4, out.year) || !digits(s, n, 4, 2, out.month) || !digits(s, n, 6, 2, out.day) ||
        !digits(s, n, 8, 2, out.hour))
        return false;
    size_t pos = 10;
    int* optional[] = {&out.minute, &out.second};
    for (int* field : optional) {
        // The first field without a digit ends the loop, so seconds cannot come without minutes;
        // skipped fields keep their initial values.
        if (pos >= n || s[pos] < '0' || s[pos] > '9') break;
        if (!digits(s, n, pos, 2, *field)) return false;
        pos += 2;
    }
    if (pos < n && (s[pos] == '.' || s[pos] == ',')) {
        ++pos;
        // At most nine fraction digits are kept; a longer fraction is refused
        // rather than overflowing.
        while (pos < n && s[pos] >= '0' && s[pos] <= '9') {
            if (++out.fractionDigits > 9) return false;
            // The fraction is a whole number plus a digit count: .25 gives 25 with fractionDigits
            // 2, while .025 gives 25 with 3.
            out.fraction = out.fraction * 10 + (s[pos++] - '0');
        }
        // A point or comma needs at least one digit after it.
        if (out.fractionDigits == 0) return false;
    }
    return zone(s, n, pos, out) && plausible(out);
}
