/*
 * Formats a time as UTC text in the layout of ctime, with English names whatever the locale, and
 * converts a 32-bit number to network byte order.
 */
#include "nuvsupport.h"

#include <arpa/inet.h>

#include <cstdio>

namespace {
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr size_t kCtimeSize = 26;
}  // namespace

char* nuv_ctime(time_t seconds, char buf[26]) {
    buf[0] = '\0';
    struct tm utc;
    if (!gmtime_r(&seconds, &utc)) return nullptr;
    const int written = std::snprintf(buf, kCtimeSize, "%s %s %2d %02d:%02d:%02d %d\n", kDays[utc.tm_wday],
                                      kMonths[utc.tm_mon], utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                                      utc.tm_year + 1900);
    // Time 0 gives "Thu Jan  1 00:00:00 1970" and a newline, 25 characters plus the NUL. The year
    // 10000 needs one more, so it is refused and the buffer left empty.
    if (written < 0 || static_cast<size_t>(written) >= kCtimeSize) {
        buf[0] = '\0';
        return nullptr;
    }
    return buf;
}

uint32_t nuv_hton(uint32_t value) {
    return htonl(value);
}
