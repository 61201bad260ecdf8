/*
 * Checks the conversion between an instant, held as Unix microseconds with an offset in minutes,
 * and its round-trip text. Writing, reading, clamping and refusing are tested apart, and the day
 * arithmetic is tested on its own. The central rule is that whatever the writer produces the
 * reader accepts, even for times the text form cannot hold.
 */
#include "menus/round_trip_time.h"

#include <gtest/gtest.h>

#include <limits>

namespace sw {
namespace {

constexpr std::int64_t kBase = 1798797600000000;  // 2027-01-01 10:00:00 UTC

// The offset is added to the instant before formatting: 330 minutes turn 10:00 into 15:30 with the
// suffix +05:30. Microseconds fill six of the seven fractional digits, so the last is always 0.
// One microsecond before 1970 must round down into the previous day, not toward zero.
TEST(RoundTripTime, FormatsLocalWallTimeWithItsOffset) {
    struct Case {
        std::int64_t micros;
        int offset;
        const char* text;
    };
    const Case cases[] = {
        {kBase, 0, "2027-01-01T10:00:00.0000000+00:00"},
        {kBase + 15316667, 0, "2027-01-01T10:00:15.3166670+00:00"},
        {kBase, 330, "2027-01-01T15:30:00.0000000+05:30"},
        {kBase, -600, "2027-01-01T00:00:00.0000000-10:00"},
        {kBase, -660, "2026-12-31T23:00:00.0000000-11:00"},  // the day before, locally
        {0, 0, "1970-01-01T00:00:00.0000000+00:00"},
        {-1, 0, "1969-12-31T23:59:59.9999990+00:00"},
        {1835481599000000, 0, "2028-02-29T23:59:59.0000000+00:00"},  // leap day
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatRoundTrip({c.micros, c.offset}), c.text) << c.micros << " " << c.offset;
}

TEST(RoundTripTime, ParsesWhatItWritesBackToTheSameInstant) {
    // The last value is the start of 9999-12-31 UTC, which stays inside year 9999 even at the
    // largest offset, 840 minutes.
    const std::int64_t micros[] = {kBase, kBase + 1, kBase + 86399999999,
                                   0,     -1,        253402214400000000};
    const int offsets[] = {0, 60, -300, 345, 840, -720};
    for (std::int64_t m : micros)
        for (int o : offsets) {
            const std::string text = formatRoundTrip({m, o});
            // The fallback offset is 0, so a different offset in the result can only have come
            // from the text.
            const auto back = parseRoundTrip(text, 0);
            ASSERT_TRUE(back) << text;
            EXPECT_EQ(back->unixMicros, m) << text;
            EXPECT_EQ(back->utcOffsetMinutes, o) << text;
        }
}

// A clock past year 9999 (or before year 1, or an offset past 14 hours) must never be written
// as a text the reader refuses: that claim record would be unreadable and its gift claimable
// again and again. What is written is the nearest time the form holds, and it reads back.
TEST(RoundTripTime, NeverWritesWhatItCannotReadBack) {
    constexpr std::int64_t kYear10000 = 253402300800000000;  // 10000-01-01T00:00:00Z
    // At these extremes adding the offset would overflow 64 bits, so the limits must be applied
    // without first computing that sum.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int64_t micros;
        int offset;
        const char* text;
        // What roundTrips must report: true if the text stands for the very time given, false if
        // it was moved to a limit.
        bool asItIs;
    };
    // The limit applies to local time: one hour before year 10000 at +02:00 is already 01:00 on
    // the first day of that year. Offsets are limited too, so 900 minutes become 840 and the wall
    // time follows, 14:00 for instant 0.
    const Case cases[] = {
        {kYear10000 - 1, 0, "9999-12-31T23:59:59.9999990+00:00", true},
        {kYear10000, 0, "9999-12-31T23:59:59.9999990+00:00", false},
        {kYear10000 - 3600000000, 120, "9999-12-31T23:59:59.9999990+02:00", false},
        {kMax, 0, "9999-12-31T23:59:59.9999990+00:00", false},
        {kMax, 840, "9999-12-31T23:59:59.9999990+14:00", false},
        {-62135596800000000, 0, "0001-01-01T00:00:00.0000000+00:00", true},
        {-62135596800000001, 0, "0001-01-01T00:00:00.0000000+00:00", false},
        {kMin, -840, "0001-01-01T00:00:00.0000000-14:00", false},
        {0, 15 * 60, "1970-01-01T14:00:00.0000000+14:00", false},
        {0, -20 * 60, "1969-12-31T10:00:00.0000000-14:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.micros) + " at " + std::to_string(c.offset));
        const std::string text = formatRoundTrip({c.micros, c.offset});
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(parseRoundTrip(text, 0));
        EXPECT_EQ(roundTrips({c.micros, c.offset}), c.asItIs);
    }
}

TEST(RoundTripTime, ReadsTheOtherRoundTripSuffixesAndShortFractions) {
    struct Case {
        const char* text;
        std::int64_t micros;
        int offset;
    };
    // A seventh digit is below a microsecond and is cut off, not rounded: .1234567 gives 123456.
    const Case cases[] = {
        {"2027-01-01T10:00:00Z", kBase, 0},
        {"2027-01-01T10:00:00.5Z", kBase + 500000, 0},
        {"2027-01-01T10:00:00.1234567+00:00", kBase + 123456, 0},
        {"2027-01-01T12:00:00+02:00", kBase, 120},
        // No suffix: wall time at the device's own offset.
        {"2027-01-01T11:00:00", kBase, 60},
    };
    for (const Case& c : cases) {
        // The 60 counts only for a text without a suffix, where 11:00 then means 10:00 UTC; the
        // other cases must ignore it.
        const auto t = parseRoundTrip(c.text, 60);
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(t->unixMicros, c.micros) << c.text;
        EXPECT_EQ(t->utcOffsetMinutes, c.offset) << c.text;
    }
}

TEST(RoundTripTime, RefusesAnythingElse) {
    // Nearly all are a valid text with one thing wrong, so each pins a separate check. The last
    // has a capital letter O in place of a zero.
    const char* bad[] = {
        "",
        "yesterday",
        "2027-01-01",
        "2027-01-01 10:00:00.0000000+00:00",   // a space for the T
        "2027-01-01T10:00:00.0000000+00:00 ",  // trailing space
        "2027-01-01T10:00:00.00000000+00:00",  // eight fractional digits
        "2027-01-01T10:00:00.+00:00",
        "2027-02-29T10:00:00.0000000+00:00",  // not a leap year
        "2027-13-01T10:00:00.0000000+00:00",
        "2027-00-10T10:00:00.0000000+00:00",
        "2027-04-31T10:00:00.0000000+00:00",
        "2027-01-01T24:00:00.0000000+00:00",
        "2027-01-01T10:60:00.0000000+00:00",
        "2027-01-01T10:00:60.0000000+00:00",
        "2027-01-01T10:00:00.0000000+15:00",
        "2027-01-01T10:00:00.0000000+01:60",
        "2027-01-01T10:00:00.0000000+0100",
        "0000-01-01T10:00:00.0000000+00:00",
        "+2027-01-01T10:00:00.0000000+00:00",
        "2027-1-01T10:00:00.0000000+00:00",
        "2O27-01-01T10:00:00.0000000+00:00",
    };
    for (const char* text : bad) EXPECT_FALSE(parseRoundTrip(text, 0)) << '"' << text << '"';
}

TEST(RoundTripTime, CivilDaysAgreeBothWays) {
    struct Case {
        int y, m, d;
        std::int64_t days;
    };
    // Day 0 is 1970-01-01. For 2000-02-29, 30 years of 365 days plus 7 leap days make 10957, and
    // 59 more days give 11016.
    const Case cases[] = {{1970, 1, 1, 0},     {1969, 12, 31, -1}, {2000, 2, 29, 11016},
                          {2027, 1, 1, 20819}, {1, 1, 1, -719162}, {9999, 12, 31, 2932896}};
    for (const Case& c : cases) {
        EXPECT_EQ(daysFromCivil(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
        // No case expects a zero, so an output that civilFromDays left unset would show up.
        int y = 0, m = 0, d = 0;
        civilFromDays(c.days, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
}

}  // namespace
}  // namespace sw
