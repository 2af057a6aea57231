#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace engine {

// The calendar time the game sees (the real time of day, not the frame clock). It is the
// system's clock unless the runner or a test sets it: StartAt makes it read the given instant
// and run on from there at real speed; Set pins it to an instant that only Set or Advance move.
// Main thread only.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint Now();
    // From `instant`, advancing with the real (steady) clock.
    static void StartAt(TimePoint instant);
    // Pinned at `instant` (tests).
    static void Set(TimePoint instant);
    static void Advance(std::chrono::seconds by);
    // Back to the system's clock.
    static void ResetForTests();

    // Reads "YYYY-MM-DDTHH:MM[:SS][Z|+HH:MM|-HH:MM]" (a space may stand for the T); without a
    // zone the time is local. nullopt for anything else, including fields out of range (month
    // 13, February 30, hour 24) and years before 1970 or after 9999.
    static std::optional<TimePoint> ParseIso8601(std::string_view text);
    // The local calendar day of `t`, as days since 1970-01-01 of that date.
    static long long LocalDayNumber(TimePoint t);
    // The first local midnight after `t` (where a zone skips midnight, the first instant of the
    // next date).
    static TimePoint NextLocalMidnight(TimePoint t);

private:
    enum class Mode { System, Running, Pinned };
    static inline Mode _mode = Mode::System;
    static inline TimePoint _base{};
    static inline std::chrono::steady_clock::time_point _steadyBase{};
};

} // namespace engine
