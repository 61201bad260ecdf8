// Dates in the ISO 8601 round-trip form the calendar stores: "2027-01-01T09:00:00.0000000+00:00"
// (date, T, time of day with seven fractional second digits, the local offset from UTC).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device.h"

namespace sw {

inline constexpr std::int64_t kMicrosPerSecond = 1000000;
inline constexpr std::int64_t kMicrosPerHour = 3600 * kMicrosPerSecond;
inline constexpr std::int64_t kMicrosPerDay = 24 * kMicrosPerHour;

// Local wall time of `t` in the round-trip form, with its own UTC offset. Only what
// parseRoundTrip reads back is written: a time outside years 1..9999 is written as the nearest
// end of that range, an offset beyond 14 hours as 14 hours.
std::string formatRoundTrip(device::LocalTime t);
// Whether `t` is written as it is (within years 1..9999 at an offset of at most 14 hours).
bool roundTrips(device::LocalTime t);

// Reads the round-trip form back: "+hh:mm" / "-hh:mm" or "Z" after the time, or no suffix (then
// the text is wall time at `defaultOffsetMinutes`). One to seven fractional digits, or none.
// Anything else (a date that does not exist, a stray character, an offset beyond 14 hours) gives
// nothing.
std::optional<device::LocalTime> parseRoundTrip(std::string_view text, int defaultOffsetMinutes);

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(int year, int month, int day);
void civilFromDays(std::int64_t days, int& year, int& month, int& day);

}  // namespace sw
