#include "asnbase/nuvasntime.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace {
// Reads `count` decimal digits at `pos`; the caller has checked that they
// lie within the text.
bool digits(const unsigned char* s, size_t pos, int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
        unsigned char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Writes `value`, which is not negative, as `width` decimal digits, the
// first of them dropped when it has more.
char* put_digits(char* out, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// Range checks of the calendar fields.
bool plausible(const NUVASNTimeFields& f) {
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > kDays[f.month - 1]) return false;
    bool leap = (f.year % 4 == 0 && f.year % 100 != 0) || f.year % 400 == 0;
    if (f.month == 2 && f.day == 29 && !leap) return false;
    return f.hour <= 23 && f.minute <= 59 && f.second <= 60;
}
}  // namespace

NUVASNTime::NUVASNTime(NUVASNSecurityType security, uint32_t tag) : NUVASNPrimitive(security, tag) {}

NUVASNTimeFields NUVASNTime::fields() const {
    NUVASNTimeFields f;
    // A failed parse may have filled some fields already, so they are reset together.
    if (valid_ && !parse(content_.data(), content_.size(), f)) f = NUVASNTimeFields();
    return f;
}

int NUVASNTime::get_value(long& seconds) const {
    if (!valid_) return NUVASN_ERR_INVALID;
    NUVASNTimeFields f = fields();
    seconds = to_epoch(f.year, f.month, f.day, f.hour, f.minute, f.second);
    return 0;
}

bool NUVASNTime::accepts(const unsigned char* bytes, size_t n) const {
    NUVASNTimeFields parsed;
    return parse(bytes, n, parsed);
}

// The digits are written by hand: a validation writes the current time at
// every certificate, and formatting it with snprintf costs more than the
// rest of the validity check.
int NUVASNTime::assign(const NUVASNTimeFields& f, bool fourDigitYear) {
    char text[16];
    char* end = put_digits(text, fourDigitYear ? f.year : f.year % 100, fourDigitYear ? 4 : 2);
    for (int field : {f.month, f.day, f.hour, f.minute, f.second}) end = put_digits(end, field, 2);
    *end++ = 'Z';
    return set_content(reinterpret_cast<const unsigned char*>(text), static_cast<size_t>(end - text));
}

bool NUVASNTime::parse_fields(const unsigned char* s, size_t n, int yearDigits, NUVASNTimeFields& out) {
    out = NUVASNTimeFields();
    const size_t zone = static_cast<size_t>(yearDigits) + 10;
    if (n != zone + 1 || s[zone] != 'Z' || !digits(s, 0, yearDigits, out.year)) return false;
    int* const rest[] = {&out.month, &out.day, &out.hour, &out.minute, &out.second};
    for (size_t i = 0; i < std::size(rest); ++i)
        if (!digits(s, yearDigits + 2 * i, 2, *rest[i])) return false;
    if (yearDigits == 2) out.year += out.year >= 50 ? 1900 : 2000;
    return plausible(out);
}

// Days from the civil date, after H. Hinnant's algorithm (proleptic Gregorian).
long NUVASNTime::to_epoch(int year, int month, int day, int hour, int minute, int second) {
    // Years are counted from March, which puts the leap day at the end. 1970-01-01 thus has y
    // 1969, era 4, yoe 369 and doy 306, giving doe 135080 and 584388 + 135080 - 719468 = 0 days.
    long y = year - (month <= 2 ? 1 : 0);
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long days = era * 146097 + doe - 719468;
    return days * 86400 + hour * 3600L + minute * 60L + second;
}

void NUVASNTime::from_epoch(long seconds, NUVASNTimeFields& out) {
    long days = seconds / 86400;
    long rest = seconds % 86400;
    // Division truncates towards zero, so times before 1970 need a correction: -1 becomes day -1
    // with 86399 seconds left.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    long era = (days >= 0 ? days : days - 146096) / 146097;
    long doe = days - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    out = NUVASNTimeFields();
    out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March as 0, so 10 is January. The month must be set before the year,
    // which is one higher for January and February.
    out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // A year beyond int saturates rather than wrapping into a plausible one,
    // so that every writer's range check refuses it.
    out.year = static_cast<int>(std::clamp<long>(yoe + era * 400 + (out.month <= 2 ? 1 : 0), INT_MIN, INT_MAX));
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest / 60 % 60);
    out.second = static_cast<int>(rest % 60);
}
