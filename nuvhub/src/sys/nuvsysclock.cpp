#include "sys/nuvsysclock.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <atomic>

namespace {

// Accepts the whole text or nothing: end == text catches text without a number, *end a trailing
// character as in "12x", and errno a value out of range. errno is cleared first because strtoll
// leaves it alone on success.
bool parseSeconds(const char* text, time_t& seconds) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE) return false;
    seconds = static_cast<time_t>(value);
    return true;
}

struct ClockState {
    // NUV_TIME fixes the time from the clock's first use on.
    ClockState() {
        const char* text = std::getenv("NUV_TIME");
        if (!text || !*text) return;
        time_t seconds = 0;
        if (NUVSysClock::parseRfc3339(text, seconds) || parseSeconds(text, seconds)) {
            value = seconds;
            fixed = true;
            return;
        }
        std::fprintf(stderr, "NUV_TIME ignored: \"%s\" is neither an RFC 3339 time nor seconds\n", text);
    }

    // Read at every validity check of every thread: atomics rather than a
    // lock that all of them would take. The value is stored before the
    // flag that makes it the time.
    std::atomic<bool> fixed = false;
    std::atomic<time_t> value = 0;
};

ClockState& state() {
    static ClockState clock;
    return clock;
}

// Reads exactly `digits` decimal digits.
bool readNumber(const char*& text, int digits, int& value) {
    // The terminating NUL is not a digit, so a short string stops the loop before anything beyond
    // it is read.
    value = 0;
    for (int i = 0; i < digits; ++i, ++text) {
        if (*text < '0' || *text > '9') return false;
        value = value * 10 + (*text - '0');
    }
    return true;
}

bool readChar(const char*& text, char a, char b) {
    if (*text != a && *text != b) return false;
    ++text;
    return true;
}

// "Z", or "+hh:mm" / "-hh:mm" as seconds east of UTC.
bool readOffset(const char*& text, long& offset) {
    if (readChar(text, 'Z', 'z')) {
        offset = 0;
        return true;
    }
    const char sign = *text;
    if (!readChar(text, '+', '-')) return false;
    int hours = 0;
    int minutes = 0;
    if (!readNumber(text, 2, hours) || !readChar(text, ':', ':') || !readNumber(text, 2, minutes) || hours > 23 ||
        minutes > 59)
        return false;
    // "-05:30" gives -(5 * 3600 + 30 * 60) = -19800.
    offset = (sign == '-' ? -1L : 1L) * (hours * 3600L + minutes * 60L);
    return true;
}

}  // namespace

time_t NUVSysClock::now() {
    ClockState& clock = state();
    if (clock.fixed.load(std::memory_order_acquire)) return clock.value.load(std::memory_order_relaxed);
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

void NUVSysClock::setFixedTime(time_t seconds) {
    ClockState& clock = state();
    clock.value.store(seconds, std::memory_order_relaxed);
    clock.fixed.store(true, std::memory_order_release);
}

void NUVSysClock::clearFixedTime() { state().fixed.store(false, std::memory_order_release); }

bool NUVSysClock::parseRfc3339(const char* text, time_t& seconds) {
    if (!text) return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readNumber(text, 4, year) || !readChar(text, '-', '-') || !readNumber(text, 2, month) ||
        !readChar(text, '-', '-') || !readNumber(text, 2, day) || !readChar(text, 'T', 't') ||
        !readNumber(text, 2, hour) || !readChar(text, ':', ':') || !readNumber(text, 2, minute) ||
        !readChar(text, ':', ':') || !readNumber(text, 2, second))
        return false;
    // A fraction needs at least one digit after the point and is then dropped, not rounded.
    if (*text == '.') {
        const char* fraction = ++text;
        while (*text >= '0' && *text <= '9') ++text;
        if (text == fraction) return false;
    }
    long offset = 0;
    if (!readOffset(text, offset) || *text != '\0') return false;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // A leap second (60) is allowed and counts as the first second of the next minute.
    if (!date.ok() || hour > 23 || minute > 59 || second > 60) return false;
    const long long days = std::chrono::sys_days(date).time_since_epoch().count();
    // The offset is subtracted to reach UTC: 2024-01-01T00:30:00+01:00 is 19723 * 86400 + 1800 -
    // 3600 = 1704065400.
    seconds = static_cast<time_t>(days * 86400LL + hour * 3600LL + minute * 60LL + second - offset);
    return true;
}
