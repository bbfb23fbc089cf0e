// UTCTime in its DER form: YYMMDDHHMMSSZ; years 50-99 are 19xx, 00-49 20xx.
#ifndef NUVASNUTCTIME_H
#define NUVASNUTCTIME_H

#include "nuvasntime.h"

// Gives the time base its two-digit-year form by supplying the parsing and the assignment that the
// base leaves abstract.
class NUVASNUTCTime : public NUVASNTime {
public:
    explicit NUVASNUTCTime(NUVASNSecurityType security) : NUVASNTime(security, 23) {}
    // Two year digits reach only 1950 to 2049; other instants need GeneralizedTime.
    int set_seconds(long seconds) override;
    const char* getRTTI() const override { return "NUVASNUTCTime"; }

protected:
    bool parse(const unsigned char* bytes, size_t n, NUVASNTimeFields& out) const override;
};

#endif
