/*
 * Turns a LocalTime into fixed-layout text and back, to the microsecond. Both directions pass
 * through wall time, the UTC micros plus the offset: formatting splits it into a day number and a
 * time of day, while parsing rebuilds it and subtracts the offset. The calendar work sits in two
 * day-number conversions that undo each other. Formatting clamps what the form cannot hold and
 * parsing refuses it, so a caller that must not have a time altered asks roundTrips() first.
 */
#include "menus/round_trip_time.h"

#include <algorithm>
#include <cstdio>

namespace sw {
namespace {

// Rounds down where C++ division truncates toward zero. floorDiv(-1, 400) starts at 0 with
// remainder -1 and steps down to -1, which keeps times before 1970 on the right day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

// Reads exactly `n` decimal digits at `pos`.
bool digits(std::string_view s, std::size_t& pos, int n, int& out) {
    if (pos + static_cast<std::size_t>(n) > s.size()) return false;
    int v = 0;
    for (int i = 0; i < n; ++i) {
        char c = s[pos + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    // Reached only when all n characters were digits, so a failed read leaves pos and out as they
    // were.
    pos += static_cast<std::size_t>(n);
    out = v;
    return true;
}

bool expect(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

constexpr int kMaxOffsetMinutes = 14 * 60;

}  // namespace

namespace {

// The wall times the form can hold: 0001-01-01T00:00:00 up to the last tick of 9999.
std::int64_t firstWall() { return daysFromCivil(1, 1, 1) * kMicrosPerDay; }
std::int64_t lastWall() { return daysFromCivil(10000, 1, 1) * kMicrosPerDay - 1; }

// Wall micros of `t`, or nothing when the sum leaves the int64 range.
std::optional<std::int64_t> wallOf(device::LocalTime t) {
    std::int64_t wall = 0;
    const std::int64_t shift =
        static_cast<std::int64_t>(t.utcOffsetMinutes) * 60 * kMicrosPerSecond;
    if (__builtin_add_overflow(t.unixMicros, shift, &wall)) return std::nullopt;
    return wall;
}

}  // namespace

bool roundTrips(device::LocalTime t) {
    if (t.utcOffsetMinutes > kMaxOffsetMinutes || t.utcOffsetMinutes < -kMaxOffsetMinutes)
        return false;
    const auto wall = wallOf(t);
    return wall && *wall >= firstWall() && *wall <= lastWall();
}

// Howard Hinnant's civil-date algorithms.
std::int64_t daysFromCivil(int year, int month, int day) {
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before, and mp runs from 0 for March to 11 for February.
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = month > 2 ? month - 3 : month + 9;
    // (153 * mp + 2) / 5 is the number of days before month mp: 0, 31 and 61 for March, April and
    // May.
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 -
    // 719468 gives 0.
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t days, int& year, int& month, int& day) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. Day 0 has doe 135080, and (135080 - 92 + 3 -
    // 0) / 365 gives 369.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

std::string formatRoundTrip(device::LocalTime t) {
    t.utcOffsetMinutes = std::clamp(t.utcOffsetMinutes, -kMaxOffsetMinutes, kMaxOffsetMinutes);
    const auto sum = wallOf(t);
    // The sum overflows only when both terms have the same sign, so the sign of unixMicros tells
    // which end was passed.
    const std::int64_t wall = std::clamp(
        sum ? *sum : (t.unixMicros < 0 ? firstWall() : lastWall()), firstWall(), lastWall());
    const std::int64_t days = floorDiv(wall, kMicrosPerDay);
    // Not negative, because days was floored: a wall time of -1 gives day -1 and 86399999999, the
    // last microsecond of 1969.
    std::int64_t inDay = wall - days * kMicrosPerDay;
    int y = 0, mo = 0, d = 0;
    civilFromDays(days, y, mo, d);
    const int h = static_cast<int>(inDay / kMicrosPerHour);
    inDay -= h * kMicrosPerHour;
    const int mi = static_cast<int>(inDay / (60 * kMicrosPerSecond));
    inDay -= mi * 60 * kMicrosPerSecond;
    const int s = static_cast<int>(inDay / kMicrosPerSecond);
    const long long ticks = static_cast<long long>(inDay - s * kMicrosPerSecond) * 10;  // 100 ns
    // The sign is printed separately, since -30 minutes has zero hours and would lose its minus.
    // It comes out as -00:30.
    const int off = t.utcOffsetMinutes < 0 ? -t.utcOffsetMinutes : t.utcOffsetMinutes;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%c%02d:%02d", y, mo, d, h,
                  mi, s, ticks, t.utcOffsetMinutes < 0 ? '-' : '+', off / 60, off % 60);
    return buf;
}

std::optional<device::LocalTime> parseRoundTrip(std::string_view s, int defaultOffsetMinutes) {
    std::size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    if (!digits(s, pos, 4, y) || !expect(s, pos, '-') || !digits(s, pos, 2, mo) ||
        !expect(s, pos, '-') || !digits(s, pos, 2, d) || !expect(s, pos, 'T') ||
        !digits(s, pos, 2, h) || !expect(s, pos, ':') || !digits(s, pos, 2, mi) ||
        !expect(s, pos, ':') || !digits(s, pos, 2, sec))
        return std::nullopt;
    // The month is tested before daysInMonth() uses it as a table index. Hour 24 and second 60 are
    // refused.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23 || mi > 59 ||
        sec > 59)
        return std::nullopt;

    std::int64_t micros = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        int n = 0;
        std::int64_t ticks = 0;
        // Stops after seven digits; an eighth stays unread and fails the end-of-text test below.
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && n < 7) {
            ticks = ticks * 10 + (s[pos] - '0');
            ++pos;
            ++n;
        }
        if (n == 0) return std::nullopt;
        // Pads to seven digits: ".5" becomes 5000000 ticks, then 500000 microseconds.
        for (; n < 7; ++n) ticks *= 10;
        micros = ticks / 10;  // the clock keeps microseconds
    }

    int offset = defaultOffsetMinutes;
    if (pos < s.size() && s[pos] == 'Z') {
        ++pos;
        offset = 0;
    } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        const bool negative = s[pos] == '-';
        ++pos;
        int oh = 0, om = 0;
        if (!digits(s, pos, 2, oh) || !expect(s, pos, ':') || !digits(s, pos, 2, om) || om > 59)
            return std::nullopt;
        offset = oh * 60 + om;
        if (offset > kMaxOffsetMinutes) return std::nullopt;
        if (negative) offset = -offset;
    }
    if (pos != s.size()) return std::nullopt;

    const std::int64_t wall = daysFromCivil(y, mo, d) * kMicrosPerDay + h * kMicrosPerHour +
                              mi * 60 * kMicrosPerSecond + sec * kMicrosPerSecond + micros;
    device::LocalTime t;
    t.unixMicros = wall - static_cast<std::int64_t>(offset) * 60 * kMicrosPerSecond;
    t.utcOffsetMinutes = offset;
    return t;
}

}  // namespace sw
