/*
 * Represents a time as a choice between UTCTime and GeneralizedTime. Setting picks the alternative
 * from the year and then fills it; reading goes through whichever is selected, using their common
 * NUVASNTime base.
 */
#include "asnbase/nuvasnorveltime.h"

#include "sys/nuvsysclock.h"

NUVASNOrvelTime::NUVASNOrvelTime(NUVASNSecurityType security)
    : NUVASNChoice(security), utcTime(0), generalTime(0) {
    // Registration order fixes the indexes that set_seconds passes to select: 0 is utcTime, 1 is
    // generalTime.
    register_child(&utcTime);
    register_child(&generalTime);
}

int NUVASNOrvelTime::set_now() { return set_seconds(static_cast<long>(NUVSysClock::now())); }

// RFC 5280: UTCTime through 2049, GeneralizedTime from 2050 (and before 1950).
int NUVASNOrvelTime::set_seconds(long seconds) {
    NUVASNTimeFields f;
    NUVASNTime::from_epoch(seconds, f);
    bool utc = f.year >= 1950 && f.year <= 2049;
    select(utc ? 0 : 1);
    return utc ? utcTime.set_seconds(seconds) : generalTime.set_seconds(seconds);
}

int NUVASNOrvelTime::get_value(long& seconds) const {
    const NUVASNTime* time = static_cast<const NUVASNTime*>(get_selected());
    return time ? time->get_value(seconds) : NUVASN_ERR_INVALID;
}

int NUVASNOrvelTime::get_value(NUVASNGeneralizedTime& out) const {
    long seconds;
    int rc = get_value(seconds);
    return rc != 0 ? rc : out.set_seconds(seconds);
}

const char* NUVASNOrvelTime::getRTTI() const { return "NUVASNOrvelTime"; }

// A time that cannot be read sorts before one that can, and two unreadable ones compare equal.
int NUVASNOrvelTime::compare(const NUVASNOrvelTime& a, const NUVASNOrvelTime& b) {
    long ta, tb;
    bool hasA = a.get_value(ta) == 0, hasB = b.get_value(tb) == 0;
    if (!hasA || !hasB) return hasA == hasB ? 0 : (hasA ? 1 : -1);
    return ta < tb ? -1 : (ta > tb ? 1 : 0);
}
