#pragma once

#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Handle.h"
#include "engine/HandlerList.h"
#include "engine/ui/Sprite.h"

#include <vector>

namespace beadloom {

class DailyCalendar;

// The game's side of the daily calendar: opens it, turns a claimed day into a coin award (the
// reward unchanged, as a non-level award), hides `UIButtonsToControl` while the calendar is open
// and shows `newDailyRewardIcons` while a reward waits (checked at start and then every second).
class DailyRewardsScripts : public engine::Component {
public:
    using Notice = engine::Delegate<void()>;
    // Raised by the calendar when its window closes. Reset by EconomyState.
    static constinit inline engine::HandlerList<Notice> OnDailyRewardClosed;

    std::vector<engine::Handle<engine::GameObject>> UIButtonsToControl;
    std::vector<engine::Handle<engine::GameObject>> newDailyRewardIcons;
    engine::Handle<DailyCalendar> calendar;

    void ShowCalendar();
    // The calendar's days claimed in its round, and its number of days (0 without a calendar).
    float ReturnCurrentDailies() const;
    float ReturnTotalDailies() const;

    void EnableUIButtons();
    void CloseUIButtons();
    void CheckForNewReward();
    void CalendarButtonClicked(int dayNumber, int rewardValue, const engine::Sprite& rewardSprite);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void Closed() { EnableUIButtons(); }
};

} // namespace beadloom
