// Base of UTCTime and GeneralizedTime: the contents are the time's text,
// parsed into its fields when decoded. Only the DER forms of RFC 5280
// (4.1.2.5) are values: seconds always written, the zone always Z, and no
// fraction of a second.
#ifndef NUVASNTIME_H
#define NUVASNTIME_H

#include "nuvasnprimitive.h"

struct NUVASNTimeFields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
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
    // Writes the fields with the given layout and assigns them; the caller
    // has checked that the year is one the layout can write.
    int assign(const NUVASNTimeFields& fields, bool fourDigitYear);

    // Parses text of exactly a year of `yearDigits` digits, then MMDDHHMMSS
    // and Z, into fields of a calendar time that exists. A two-digit year
    // is 19YY from 50 and 20YY below.
    static bool parse_fields(const unsigned char* s, size_t n, int yearDigits, NUVASNTimeFields& out);
};

#endif
