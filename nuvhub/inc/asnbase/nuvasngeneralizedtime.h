// GeneralizedTime in its DER form: YYYYMMDDHHMMSSZ.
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
    // The calendar fields; a DER time has no fraction of a second and no
    // offset from UTC, so those three are always 0.
    int get_value(int& year, int& month, int& day, int& hour, int& minute, int& second, long& fraction,
                  int& offsetHours, int& offsetMinutes) const;
    const char* getRTTI() const override { return "NUVASNGeneralizedTime"; }

protected:
    bool parse(const unsigned char* bytes, size_t n, NUVASNTimeFields& out) const override;
};

#endif
