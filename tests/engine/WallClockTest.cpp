/*
 * Checks the wall clock: parsing ISO 8601 text, counting local days, finding the next local
 * midnight, and pinning or moving the time. Parsing also supplies the time points for the other
 * tests. Whatever depends on local time sets its own zone first, so the results do not depend on
 * the machine.
 */
#include "engine/WallClock.h"

#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

using engine::WallClock;

namespace {

// Whole seconds since 1970 in UTC, so that expected times can be written as plain numbers.
long long Seconds(WallClock::TimePoint t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

} // namespace

TEST(WallClock, ParsesIso8601AndRefusesWhatIsNoRealTime) {
    // POSIX zone strings count westwards, so -3 means three hours ahead of UTC.
    const testing_support::ScopedTimeZone zone("XST-3"); // local = UTC + 3 h
    struct Case {
        const char* text;
        long long utc; // -1: refused
    };
    // The first six rows are one instant written in different ways: 13:00 at +03:00 and 05:30 at
    // -04:30 are both 10:00 UTC, and text without a zone is read as local time.
    const Case cases[] = {
        {"2026-12-24T10:00:00Z", 1798106400},
        {"2026-12-24T10:00Z", 1798106400},
        {"2026-12-24 10:00:00Z", 1798106400},
        {"2026-12-24T13:00:00+03:00", 1798106400},
        {"2026-12-24T05:30:00-04:30", 1798106400},
        {"2026-12-24T13:00:00", 1798106400}, // local
        {"2024-02-29T00:00:00Z", 1709164800},
        {"1970-01-01T00:00:00Z", 0},
        {"2025-02-29T00:00:00Z", -1},
        {"2026-13-01T00:00:00Z", -1},
        {"2026-04-31T00:00:00Z", -1},
        {"2026-12-24T24:00:00Z", -1},
        {"2026-12-24T10:60:00Z", -1},
        {"2026-12-24T10:00:61Z", -1},
        {"1969-12-31T23:59:59Z", -1},
        {"2262-04-11T23:47:16Z", 9223372036}, // the clock's last whole second
        {"2262-04-11T23:47:17Z", -1},
        {"2500-02-25T10:00:00", -1},       // local, past the clock
        {"1970-01-01T00:00:00+01:00", -1}, // before 1970 in UTC
        {"2026-12-24", -1},
        {"2026-12-24T10:00:00Zjunk", -1},
        {"2026-12-24T10:00:00+3", -1},
        {"+2026-12-24T10:00Z", -1},
        {"yesterday", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        const auto t = WallClock::ParseIso8601(c.text);
        // -1 can mark a refusal because times before 1970 are refused, so no accepted row is
        // negative.
        if (c.utc < 0) {
            EXPECT_FALSE(t.has_value()) << c.text;
        } else {
            ASSERT_TRUE(t.has_value()) << c.text;
            EXPECT_EQ(Seconds(*t), c.utc) << c.text;
        }
    }
}

TEST(WallClock, LocalDayChangesAtLocalMidnight) {
    const testing_support::ScopedTimeZone zone("XST-3");
    // 20:59 and 21:00 UTC are the same UTC date but either side of local midnight.
    const auto before = *WallClock::ParseIso8601("2026-12-24T20:59:59Z");
    const auto after = *WallClock::ParseIso8601("2026-12-24T21:00:00Z");
    EXPECT_EQ(WallClock::LocalDayNumber(after), WallClock::LocalDayNumber(before) + 1);
    // Without a zone this is local midnight, still 21:00 UTC on 1 January. A count of UTC days
    // would give 0 here; the local count gives 1.
    EXPECT_EQ(WallClock::LocalDayNumber(*WallClock::ParseIso8601("1970-01-02T00:00")), 1);
}

TEST(WallClock, NextLocalMidnightIsTheStartOfTheNextLocalDate) {
    struct Case {
        const char* zone;
        const char* from;
        const char* midnight;
    };
    const Case cases[] = {
        {"XST-3", "2026-12-24T20:59:59Z", "2026-12-24T21:00:00Z"}, // local 23:59:59
        {"XST-3", "2026-12-24T21:00:00Z", "2026-12-25T21:00:00Z"}, // at midnight: the next one
        {"XST-3", "2026-12-31T12:00:00Z", "2026-12-31T21:00:00Z"}, // into the new year
        // Summer time from 00:00 on the second Sunday of March (2027-03-14): that midnight is
        // skipped, the date starts at 01:00 summer time (05:00 UTC, 00:00 of standard time).
        {"XST5XDT,M3.2.0/0,M11.1.0/2", "2027-03-13T12:00:00Z", "2027-03-14T05:00:00Z"},
    };
    for (const Case& c : cases) {
        // Has to be in place before the next line, which works in the current zone; a new one is
        // made for each case.
        const testing_support::ScopedTimeZone zone(c.zone);
        const auto midnight = WallClock::NextLocalMidnight(*WallClock::ParseIso8601(c.from));
        EXPECT_EQ(Seconds(midnight), Seconds(*WallClock::ParseIso8601(c.midnight)))
            << c.zone << " " << c.from;
        // Holds the result to the first second of its date, whatever the table says. In the summer
        // time case one second earlier is 23:59:59 on the 13th, and the result itself is 01:00 on
        // the 14th.
        EXPECT_EQ(WallClock::LocalDayNumber(midnight),
                  WallClock::LocalDayNumber(midnight - std::chrono::seconds(1)) + 1)
            << c.zone << " " << c.from;
    }
}

TEST(WallClock, SetPinsTheClockAndStartAtRunsOnFromThere) {
    const auto t = *WallClock::ParseIso8601("2030-06-01T12:00:00Z");
    WallClock::Set(t);
    // Exact equality holds because a clock that was Set stands still and moves only by Advance.
    EXPECT_EQ(WallClock::Now(), t);
    WallClock::Advance(std::chrono::hours(30));
    EXPECT_EQ(WallClock::Now(), t + std::chrono::hours(30));
    WallClock::StartAt(t);
    const auto now = WallClock::Now();
    // After StartAt real time passes between the calls, so only a range can be checked; the minute
    // leaves room for a slow machine.
    EXPECT_GE(now, t);
    EXPECT_LT(now, t + std::chrono::minutes(1));
}
