/*
 * Keeps one small state, the days claimed and the time of the last claim, and derives from it both
 * what can be claimed and what the window shows. ClaimDay changes the state, stores it, redraws
 * and then tells the listener. Questions about claims go through EnsureLoaded, so the state in
 * memory follows the stored text; `rewards` must be filled before the first of them, because its
 * size bounds the days a stored text may hold. Refresh runs after a claim, on Show and once a
 * second while the window is visible.
 */
#include "economy/DailyCalendar.h"

#include "core/PlayerData.h"
#include "economy/DailyCalendarDay.h"
#include "economy/DailyRewardsScripts.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/PrefsStore.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <charconv>

namespace beadloom {

namespace {

long long SecondsOf(engine::WallClock::TimePoint t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

// A whole number filling `text` exactly.
template <typename T> bool WholeNumber(std::string_view text, T& out) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars skips no leading spaces and stops at the first foreign character, so the end
    // pointer check rejects "3x"; a number too large for the type sets the error code.
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

} // namespace

bool DailyCalendar::CheckRewards(const std::vector<int>& rewards, const char* key, std::string& why) {
    if (rewards.empty()) {
        why = fmt::format("{} is empty; it must list the coins of each of the {} days", key, kDaysInRound);
        return false;
    }
    if (static_cast<int>(rewards.size()) != kDaysInRound) {
        why = fmt::format("{} has {} days; the calendar has {}", key, rewards.size(), kDaysInRound);
        return false;
    }
    for (size_t i = 0; i < rewards.size(); ++i) {
        if (rewards[i] < 0) {
            why = fmt::format("{}[{}] is {}; a reward cannot be negative", key, i, rewards[i]);
            return false;
        }
    }
    return true;
}

std::string DailyCalendar::Format(const State& state) {
    // A state never claimed gives "0 -1", the only pairing with -1 that ParseState accepts.
    return fmt::format("{} {}", state.daysClaimed, state.lastClaimSeconds.value_or(-1));
}

std::optional<DailyCalendar::State> DailyCalendar::ParseState(const std::string& text, int totalDays) {
    const size_t space = text.find(' ');
    if (space == std::string::npos) {
        return std::nullopt;
    }
    State s;
    long long seconds = 0;
    if (!WholeNumber(std::string_view(text).substr(0, space), s.daysClaimed) ||
        !WholeNumber(std::string_view(text).substr(space + 1), seconds)) {
        return std::nullopt;
    }
    if (s.daysClaimed < 0 || s.daysClaimed > totalDays || seconds < -1) {
        return std::nullopt;
    }
    // Never claimed is "0 -1"; days claimed with no time, or a time with no day, is no real state.
    if ((seconds == -1) != (s.daysClaimed == 0)) {
        return std::nullopt;
    }
    if (seconds >= 0) {
        s.lastClaimSeconds = seconds;
    }
    return s;
}

void DailyCalendar::OnEnable() {
    _refresh = InvokeRepeating(
        [this] {
            // A hidden window needs no redraw; a visible one gets its countdown moved on and its
            // next day opened when midnight passes.
            if (IsShown()) {
                Refresh();
            }
        },
        1.0, 1.0);
}

void DailyCalendar::OnDisable() {
    CancelInvoke(_refresh);
}

void DailyCalendar::EnsureLoaded() {
    // Read at every check, parsed only when the text changed: a store emptied under the running
    // game (the development reset) is seen at once, and a damaged value is reported once.
    const auto stored = engine::PrefsStore::Main().GetString(PlayerData::Keys::DailyRewards);
    if (_loaded && stored == _storedText) {
        return;
    }
    _loaded = true;
    _storedText = stored;
    // Cleared before parsing, so an absent or unreadable text leaves a fresh state and not the
    // previous one.
    _state = {};
    if (!stored) {
        return;
    }
    if (const auto state = ParseState(*stored, TotalDays())) {
        _state = *state;
        return;
    }
    engine::Debug::LogWarning("Preferences: {} \"{}\" cannot be read; the daily calendar starts afresh",
                              PlayerData::Keys::DailyRewards, *stored);
}

std::chrono::seconds DailyCalendar::TimeUntilNextDay() {
    if (WaitingTimeExpired()) { // also brings the state up to date
        return std::chrono::seconds(0);
    }
    const auto last = _state.LastClaimTime();
    if (!last) {
        return std::chrono::seconds(0); // no round to wait for (no days)
    }
    // The wait ends at the first midnight after the last claim.
    const auto left = engine::WallClock::NextLocalMidnight(*last) - engine::WallClock::Now();
    // The clock is read again after the check above, so midnight may just have passed; the minimum
    // of one second keeps a wait reported as running from reaching zero or below.
    return std::max(std::chrono::seconds(1), std::chrono::ceil<std::chrono::seconds>(left));
}

// Shows the two largest units and drops the rest: 90061 seconds give "1d 1h", 3600 give "1h 00m"
// and 3599 give "59m 59s".
std::string DailyCalendar::WaitText(int day, std::chrono::seconds left) {
    const long long s = left.count();
    if (s >= 86400) {
        return fmt::format("Day {} in {}d {}h", day, s / 86400, s % 86400 / 3600);
    }
    if (s >= 3600) {
        return fmt::format("Day {} in {}h {:02}m", day, s / 3600, s % 3600 / 60);
    }
    return fmt::format("Day {} in {}m {:02}s", day, s / 60, s % 60);
}

bool DailyCalendar::WaitingTimeExpired() {
    EnsureLoaded();
    if (TotalDays() == 0) {
        return false;
    }
    const auto last = _state.LastClaimTime();
    if (!last) {
        return true;
    }
    // Compares dates, not elapsed hours, so a claim at 00:05 waits almost a full day. A clock set
    // back gives an equal or smaller day number and keeps waiting.
    return engine::WallClock::LocalDayNumber(engine::WallClock::Now()) >
           engine::WallClock::LocalDayNumber(*last);
}

int DailyCalendar::SavedDay() {
    EnsureLoaded();
    return _state.daysClaimed;
}

int DailyCalendar::NextDay() {
    const int total = TotalDays();
    // With 7 days, 3 claimed give day 4, and 7 claimed give 7 % 7 + 1 = 1, the start of the next
    // round.
    return total > 0 ? SavedDay() % total + 1 : 0;
}

bool DailyCalendar::ClaimDay(int dayNumber) {
    // Also turns away a calendar without days, so below this point `dayNumber` is within
    // 1..TotalDays() and can index `rewards`.
    if (!WaitingTimeExpired() || dayNumber != NextDay()) {
        return false;
    }
    _state.daysClaimed = dayNumber;
    _state.lastClaimSeconds = SecondsOf(engine::WallClock::Now());
    Store();
    Refresh();
    // Told last, so a listener that asks the calendar again finds the day claimed and the wait
    // running.
    if (_listener) {
        _listener(dayNumber, rewards[static_cast<size_t>(dayNumber - 1)], rewardSprite);
    }
    return true;
}

// Sets `_storedText` to the text it writes, so the next EnsureLoaded sees no change and keeps
// `_state`.
void DailyCalendar::Store() {
    // A failed write is logged by the store and kept in memory: the claim holds for this run.
    _storedText = Format(_state);
    engine::PrefsStore::Main().SetString(PlayerData::Keys::DailyRewards, *_storedText);
}

void DailyCalendar::Show() {
    if (engine::GameObject* w = window.Get()) {
        w->SetActive(true);
    }
    Refresh();
}

void DailyCalendar::Close() {
    engine::GameObject* w = window.Get();
    // ActiveSelf, unlike IsShown, ignores inactive parents: a window open under a hidden parent
    // still closes and raises the notification. A second Close raises nothing.
    if (w == nullptr || !w->ActiveSelf()) {
        return;
    }
    w->SetActive(false);
    DailyRewardsScripts::OnDailyRewardClosed.Raise();
}

bool DailyCalendar::IsShown() const {
    const engine::GameObject* w = window.Get();
    return w != nullptr && w->ActiveInHierarchy();
}

// With 3 days claimed and the wait over, days 1 to 3 show as claimed, 4 as available and 5 to 7 as
// locked; while the wait runs, 4 is locked too. With 7 claimed, all stay marked until the next
// date, then only day 1 is available.
void DailyCalendar::Refresh() {
    const bool waiting = WaitingTimeExpired();
    const int total = TotalDays();
    // A finished round shows as a fresh one once its next day can be claimed.
    const int claimed = waiting && SavedDay() == total ? 0 : SavedDay();
    for (const auto& handle : days) {
        DailyCalendarDay* day = handle.Get();
        if (day == nullptr) {
            continue;
        }
        engine::Image* background = day->background.Get();
        const bool done = day->dayNumber <= claimed;
        const bool available = waiting && day->dayNumber == claimed + 1;
        if (background != nullptr) {
            background->sprite = available ? availableDaySprite : done ? claimedDaySprite : lockedDaySprite;
            background->color = available ? availableDayColor : done ? claimedDayColor : lockedDayColor;
        }
        if (engine::GameObject* mark = day->claimedMark.Get()) {
            mark->SetActive(done);
        }
    }
    for (const auto& g : claimGraphics) {
        if (engine::Graphic* graphic = g.Get()) {
            graphic->color.a = waiting ? 1.0f : 0.5f;
        }
    }
    if (engine::Text* status = statusText.Get()) {
        status->text = waiting ? fmt::format("Day {} is ready to claim!", NextDay())
                               : WaitText(NextDay(), TimeUntilNextDay());
    }
}

} // namespace beadloom
