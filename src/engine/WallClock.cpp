/*
 * Supplies the game's calendar time and converts between text, UTC instants and local dates. Now()
 * reads the system clock, a pinned instant, or a base plus elapsed steady time, depending on the
 * mode that StartAt, Set, Advance and ResetForTests switch. Parsing and day numbers share
 * DaysFromCivil, which is pure calendar arithmetic; the zone rules come from the C library's
 * mktime and localtime_r.
 */
#include "engine/WallClock.h"

#include <charconv>
#include <ctime>

namespace engine {

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Counts years from March, which puts the leap day at the end of the year, so January and
    // February belong to the year before. 1970-01-01 becomes year 1969: era 4, year 369 of the
    // era, day 306, giving 584388 + 135080 - 719468 = 0.
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Exactly `digits` decimal digits at `at`.
bool Digits(std::string_view text, size_t at, size_t digits, int& out) {
    if (at + digits > text.size()) {
        return false;
    }
    // from_chars would accept a leading minus sign, so the characters are tested first.
    for (size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    const auto r = std::from_chars(text.data() + at, text.data() + at + digits, out);
    return r.ec == std::errc();
}

} // namespace

WallClock::TimePoint WallClock::Now() {
    switch (_mode) {
    case Mode::System: return std::chrono::system_clock::now();
    case Mode::Pinned: return _base;
    case Mode::Running:
        // The steady clock does not jump when the system time is changed, so neither does this
        // one.
        return _base + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                           std::chrono::steady_clock::now() - _steadyBase);
    }
    return std::chrono::system_clock::now();
}

void WallClock::StartAt(TimePoint instant) {
    _mode = Mode::Running;
    _base = instant;
    _steadyBase = std::chrono::steady_clock::now();
}

void WallClock::Set(TimePoint instant) {
    _mode = Mode::Pinned;
    _base = instant;
}

void WallClock::Advance(std::chrono::seconds by) {
    if (_mode == Mode::System) {
        // The system clock itself is not moved: the game's clock is first pinned at the present
        // moment and stands still afterwards. In Running mode only the base shifts and time keeps
        // running.
        Set(std::chrono::time_point_cast<std::chrono::system_clock::duration>(Now()));
    }
    _base += by;
}

void WallClock::ResetForTests() {
    _mode = Mode::System;
    _base = {};
}

std::optional<WallClock::TimePoint> WallClock::ParseIso8601(std::string_view t) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length test comes before any direct index, as || stops at the first failure; index 15 is
    // the last one read here.
    if (!Digits(t, 0, 4, year) || t.size() < 16 || t[4] != '-' || !Digits(t, 5, 2, month) || t[7] != '-' ||
        !Digits(t, 8, 2, day) || (t[10] != 'T' && t[10] != ' ') || !Digits(t, 11, 2, hour) || t[13] != ':' ||
        !Digits(t, 14, 2, minute)) {
        return std::nullopt;
    }
    size_t at = 16;
    if (at < t.size() && t[at] == ':') {
        if (!Digits(t, at + 1, 2, second)) {
            return std::nullopt;
        }
        at += 3;
    }
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        return std::nullopt;
    }
    const long long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const long long wall = days * 86400 + hour * 3600 + minute * 60 + second;
    long long utc = 0;
    if (at == t.size()) {
        // Local time: mktime applies the zone (and its daylight rule) of that date.
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        tm.tm_isdst = -1;
        const std::time_t local = std::mktime(&tm);
        if (local == static_cast<std::time_t>(-1)) {
            return std::nullopt;
        }
        utc = static_cast<long long>(local);
    } else if (t.substr(at) == "Z") {
        utc = wall;
    } else {
        int oh = 0, om = 0;
        if (t.size() != at + 6 || (t[at] != '+' && t[at] != '-') || !Digits(t, at + 1, 2, oh) ||
            t[at + 3] != ':' || !Digits(t, at + 4, 2, om) || oh > 23 || om > 59) {
            return std::nullopt;
        }
        // Local time is ahead of UTC for a plus sign, so the offset is subtracted: 12:00+02:00 is
        // 10:00 UTC.
        const long long offset = (oh * 3600LL + om * 60LL) * (t[at] == '+' ? 1 : -1);
        utc = wall - offset;
    }
    // The clock counts in units finer than seconds: a date past what it can hold (the year 2262
    // for nanoseconds) is refused rather than overflowing into a date long ago.
    constexpr long long kLastSecond =
        std::chrono::duration_cast<std::chrono::seconds>(TimePoint::duration::max()).count();
    if (utc < 0 || utc > kLastSecond) {
        return std::nullopt;
    }
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds(utc)));
}

// Numbers the local date rather than dividing elapsed seconds, so consecutive dates differ by
// exactly 1 even where a clock change makes a day 23 or 25 hours long.
long long WallClock::LocalDayNumber(TimePoint t) {
    const std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    if (localtime_r(&s, &tm) == nullptr) {
        return static_cast<long long>(s) / 86400; // no zone information: UTC days
    }
    return DaysFromCivil(tm.tm_year + 1900LL, static_cast<unsigned>(tm.tm_mon + 1),
                         static_cast<unsigned>(tm.tm_mday));
}

WallClock::TimePoint WallClock::NextLocalMidnight(TimePoint t) {
    const std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    std::time_t next = static_cast<std::time_t>(-1);
    if (localtime_r(&s, &tm) != nullptr) {
        tm.tm_mday += 1; // mktime carries the day over into the month and the year
        tm.tm_hour = 0;
        tm.tm_min = 0;
        tm.tm_sec = 0;
        // localtime_r filled in the flag for t; -1 makes mktime work it out for the coming
        // midnight, which may lie across a clock change.
        tm.tm_isdst = -1;
        next = std::mktime(&tm);
    }
    // The result has to lie after t, so a failed or non-advancing mktime falls back to UTC: s =
    // 90000 gives (1 + 1) * 86400 = 172800.
    if (next == static_cast<std::time_t>(-1) || next <= s) {
        next = (s / 86400 + 1) * 86400; // no zone information: UTC midnight
    }
    return std::chrono::system_clock::from_time_t(next);
}

} // namespace engine
