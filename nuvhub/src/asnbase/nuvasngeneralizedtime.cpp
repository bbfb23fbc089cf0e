#include "asnbase/nuvasngeneralizedtime.h"

int NUVASNGeneralizedTime::set_seconds(long seconds) {
    NUVASNTimeFields f;
    from_epoch(seconds, f);
    if (f.year < 0 || f.year > 9999) return NUVASN_ERR_RANGE;
    return assign(f, true);
}

int NUVASNGeneralizedTime::get_value(int& year, int& month, int& day, int& hour, int& minute, int& second,
                                     long& fraction, int& offsetHours, int& offsetMinutes) const {
    if (!valid_) return NUVASN_ERR_INVALID;
    NUVASNTimeFields f = fields();
    year = f.year, month = f.month, day = f.day, hour = f.hour, minute = f.minute, second = f.second;
    fraction = 0, offsetHours = 0, offsetMinutes = 0;
    return 0;
}

bool NUVASNGeneralizedTime::parse(const unsigned char* s, size_t n, NUVASNTimeFields& out) const {
    return parse_fields(s, n, 4, out);
}
