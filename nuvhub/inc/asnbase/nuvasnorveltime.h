// Time ::= CHOICE { utcTime UTCTime, generalTime GeneralizedTime }
#ifndef NUVASNORVELTIME_H
#define NUVASNORVELTIME_H

#include "nuvasnchoice.h"
#include "nuvasngeneralizedtime.h"
#include "nuvasnutctime.h"

class NUVASNOrvelTime : public NUVASNChoice {
public:
    explicit NUVASNOrvelTime(NUVASNSecurityType security);

    // The host clock's time (which a test or the host program may fix).
    int set_now();
    // Assigns seconds since the epoch: UTCTime for 1950 to 2049, else GeneralizedTime.
    int set_seconds(long seconds);
    int get_value(long& seconds) const;
    int get_value(NUVASNGeneralizedTime& out) const;
    const char* getRTTI() const override;

    // Three-way comparison of the instants; an absent time orders first.
    static int compare(const NUVASNOrvelTime& a, const NUVASNOrvelTime& b);

    NUVASNUTCTime utcTime;
    NUVASNGeneralizedTime generalTime;
};

#endif
