#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/WallClock.h"
#include "engine/ui/Sprite.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Graphic;
class Text;
} // namespace engine

namespace beadloom {

class DailyCalendarDay;

// The daily-rewards calendar: a round of days, each with a coin reward, claimed one after the
// other, at most one a day, and its window of day buttons.
//
// The waiting rule: the next day can be claimed once the local calendar date (engine::WallClock,
// the device's time zone) is later than the date of the last claim, so a claim at 23:50 lets the
// next one wait only until midnight. Consequences, on purpose:
//   - a clock set back before the last claim waits until the date after that claim comes round
//     again (the stored claim time is kept, never replaced by the earlier "now");
//   - a clock set forward by weeks gives one claim: each claim stores its own time, and the next
//     waits for the next date; missed days are not paid and do not break the round.
// After the last day of a round the next claim starts a new round at day 1.
//
// The state is one preferences key, PlayerData::Keys::DailyRewards ("<days claimed> <seconds of
// the last claim since 1970 UTC>"), written in one durable change at the claim. A value that
// cannot be read (not two numbers, days outside 0..days of the round, a negative time) reads as a
// fresh calendar with a warning naming the key and the value.
//
// Main thread only.
class DailyCalendar : public engine::Component {
public:
    // Told when a day is claimed: its number (1-based), its reward and the reward's picture.
    using ClickListener =
        std::function<void(int dayNumber, int rewardValue, const engine::Sprite& rewardSprite)>;

    // --- Settings (set with the scene) ---
    std::vector<int> rewards; // coins of each day, day 1 first
    engine::Handle<engine::GameObject> window;
    engine::Sprite rewardSprite; // handed to the listener
    // The day buttons' backgrounds: the available day, a claimed day, a day still to come.
    engine::Sprite availableDaySprite;
    engine::Sprite claimedDaySprite;
    engine::Sprite lockedDaySprite;
    engine::Color availableDayColor = engine::Color::White();
    engine::Color claimedDayColor = engine::Color::White();
    engine::Color lockedDayColor = engine::Color::White();
    engine::Handle<engine::Text> statusText; // what waits, or when to come back
    // The claim button's background and label: dimmed (alpha 0.5) while no day can be claimed.
    std::vector<engine::Handle<engine::Graphic>> claimGraphics;
    std::vector<engine::Handle<DailyCalendarDay>> days;

    // A round is a week.
    static constexpr int kDaysInRound = 7;
    // Whether `rewards` can be a round: kDaysInRound days, none negative. Otherwise `why` says what
    // is wrong, naming `key`, the settings key they come from.
    static bool CheckRewards(const std::vector<int>& rewards, const char* key, std::string& why);

    void SetClickListener(ClickListener listener) { _listener = std::move(listener); }

    // Brings the state up to date with the store (read again only when its text changed).
    void EnsureLoaded();
    // Whether the next day can be claimed now.
    bool WaitingTimeExpired();
    // Days claimed in the current round (0..TotalDays()).
    int SavedDay();
    int TotalDays() const { return static_cast<int>(rewards.size()); }
    // The day the next claim pays (1..TotalDays()).
    int NextDay();
    // How long until the next day can be claimed (zero when it can be now).
    std::chrono::seconds TimeUntilNextDay();
    // The status line while the next day waits: "Day 3 in 5h 07m" ("4d 14h" beyond a day, "12m 05s"
    // within the last hour).
    static std::string WaitText(int day, std::chrono::seconds left);

    // Claims `dayNumber` if it is the next day and its wait has passed: stores the claim, then
    // tells the listener. False, with nothing changed, otherwise.
    bool ClaimDay(int dayNumber);

    void Show();
    // Hides the window and raises DailyRewardsScripts::OnDailyRewardClosed (when it was open).
    void Close();
    bool IsShown() const;
    // Brings the day buttons and the status text up to date.
    void Refresh();

    // The stored text of a state, and its reading (nullopt when it cannot be read).
    struct State {
        int daysClaimed = 0;
        std::optional<long long> lastClaimSeconds; // absent: never claimed
        std::optional<engine::WallClock::TimePoint> LastClaimTime() const {
            if (!lastClaimSeconds) {
                return std::nullopt;
            }
            return engine::WallClock::TimePoint{std::chrono::seconds(*lastClaimSeconds)};
        }
    };
    static std::string Format(const State& state);
    static std::optional<State> ParseState(const std::string& text, int totalDays);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Store();

    ClickListener _listener;
    bool _loaded = false;
    std::optional<std::string> _storedText; // the stored text _state was read from
    State _state;
    engine::RoutineHandle _refresh;
};

} // namespace beadloom
