// The system's notion of "now" for validation. A test or the host can fix
// it; the environment variable NUV_TIME (RFC 3339 UTC time or seconds since
// the epoch) fixes it from the start.
#ifndef NUVSYSCLOCK_H
#define NUVSYSCLOCK_H

#include <ctime>

class NUVSysClock {
public:
    // The fixed time when one is set, else the real time.
    static time_t now();
    static void setFixedTime(time_t seconds);
    // Back to the real time, also when NUV_TIME had fixed it.
    static void clearFixedTime();

    // "2026-01-02T03:04:05Z": a date, 'T', a time, optional fractional
    // seconds (dropped) and 'Z' or a "+hh:mm"/"-hh:mm" offset. Returns false
    // and leaves `seconds` alone for anything else.
    static bool parseRfc3339(const char* text, time_t& seconds);
};

#endif
