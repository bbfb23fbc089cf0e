// GeneralizedTime: YYYYMMDDHH[MM[SS[.f+]]](Z|+hhmm|-hhmm).
#ifndef NUVASNGENERALIZEDTIME_H
#define NUVASNGENERALIZEDTIME_H

#include "nuvasntime.h"

// Fixes the time base to universal tag 24 and supplies the parser and the seconds setter for this
// form.
class NUVASNGeneralizedTime : public NUVASNTime {
public:
    explicit NUVASNGeneralizedTime(NUVASNSecurityType security) : NUVASNTime(security, 24) {}
    int set_seconds(long seconds) override;
    using NUVASNTime::get_value;
    // This declaration would hide the base's get_value overloads without the using line above it.
    int get_value(int& year, int& month, int& day, int& hour, int& minute, int& second, long& fraction,
                  int& offsetHours, int& offsetMinutes) const;
    const char* getRTTI() const override { return "NUVASNGeneralizedTime"; }

protected:
    bool parse(const unsigned char* bytes, size_t n, NUVASNTimeFields& out) const override;
};

#endif
