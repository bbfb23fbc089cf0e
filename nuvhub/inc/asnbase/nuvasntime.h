// Base of UTCTime and GeneralizedTime: the contents are the time's text,
// parsed into its fields when decoded.
#ifndef NUVASNTIME_H
#define NUVASNTIME_H

#include "nuvasnprimitive.h"

struct NUVASNTimeFields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    long fraction = 0;          // digits after the decimal point, as written
    int fractionDigits = 0;
    int offsetHours = 0, offsetMinutes = 0;  // 0 for Z
};

class NUVASNTime : public NUVASNPrimitive {
public:
    NUVASNTime(NUVASNSecurityType security, uint32_t tag);

    // Seconds since 1970-01-01T00:00:00Z (negative before it).
    int get_value(long& seconds) const;
    // Assigns a time given in seconds since the epoch, written in UTC.
    virtual int set_seconds(long seconds) = 0;
    // The calendar fields of the value (all zero when there is none).
    NUVASNTimeFields fields() const;

    // Seconds since the epoch of a UTC calendar time.
    static long to_epoch(int year, int month, int day, int hour, int minute, int second);
    // The UTC calendar time of seconds since the epoch.
    static void from_epoch(long seconds, NUVASNTimeFields& out);

protected:
    bool accepts(const unsigned char* bytes, size_t n) const override;
    // Parses the text into fields; false when it is not a time of this type.
    virtual bool parse(const unsigned char* bytes, size_t n, NUVASNTimeFields& out) const = 0;
    // Writes the fields of `seconds` with the given layout and assigns them.
    int assign(long seconds, bool fourDigitYear);

    // Reads `count` decimal digits at `pos`.
    static bool digits(const unsigned char* s, size_t n, size_t pos, int count, int& value);
    // Reads the zone at `pos` (Z, +hhmm or -hhmm), which must end the text.
    static bool zone(const unsigned char* s, size_t n, size_t pos, NUVASNTimeFields& out);
    // Range checks of the calendar fields.
    static bool plausible(const NUVASNTimeFields& f);
};

#endif
