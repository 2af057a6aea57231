/*
 * Connects the calendar to the rest of the game in both directions. Start hands the calendar a
 * listener, through which a successful claim comes back as a coin award. Closing the calendar's
 * window raises OnDailyRewardClosed, which brings back the buttons ShowCalendar hid; that
 * subscription lasts only while the component is enabled.
 */
#include "economy/DailyRewardsScripts.h"

#include "core/RunStats.h"
#include "economy/CoinsManager.h"
#include "economy/DailyCalendar.h"
#include "engine/GameObject.h"

namespace beadloom {

void DailyRewardsScripts::OnEnable() {
    OnDailyRewardClosed.Subscribe(this, &DailyRewardsScripts::Closed);
    // Every second from the first (Start checks at once); routines stop while the object is
    // inactive, so the check starts again each time it becomes active.
    InvokeRepeating([this] { CheckForNewReward(); }, 1.0, 1.0);
}

void DailyRewardsScripts::OnDisable() {
    OnDailyRewardClosed.Unsubscribe(this, &DailyRewardsScripts::Closed);
}

void DailyRewardsScripts::Start() {
    if (DailyCalendar* c = calendar.Get()) {
        // Captures a handle instead of `this`, because the calendar keeps the listener and may
        // call it after this component is gone.
        c->SetClickListener([h = engine::Handle<DailyRewardsScripts>(this)](int day, int value,
                                                                            const engine::Sprite& sprite) {
            if (DailyRewardsScripts* self = h.Get()) {
                self->CalendarButtonClicked(day, value, sprite);
            }
        });
    }
    EnableUIButtons();
}

void DailyRewardsScripts::ShowCalendar() {
    if (DailyCalendar* c = calendar.Get()) {
        c->Show();
    }
    CloseUIButtons();
}

float DailyRewardsScripts::ReturnCurrentDailies() const {
    // After a full round this stays at the total until the next claim sets it to 1, even when the
    // window already shows a fresh round.
    DailyCalendar* c = calendar.Get();
    return c != nullptr ? static_cast<float>(c->SavedDay()) : 0.0f;
}

float DailyRewardsScripts::ReturnTotalDailies() const {
    const DailyCalendar* c = calendar.Get();
    return c != nullptr ? static_cast<float>(c->TotalDays()) : 0.0f;
}

void DailyRewardsScripts::EnableUIButtons() {
    for (const auto& b : UIButtonsToControl) {
        if (engine::GameObject* go = b.Get()) {
            go->SetActive(true);
        }
    }
    // Sets the icons at once, at start and after the window closes, ahead of the repeating check.
    CheckForNewReward();
}

void DailyRewardsScripts::CloseUIButtons() {
    for (const auto& b : UIButtonsToControl) {
        if (engine::GameObject* go = b.Get()) {
            go->SetActive(false);
        }
    }
}

void DailyRewardsScripts::CheckForNewReward() {
    DailyCalendar* c = calendar.Get();
    const bool waiting = c != nullptr && c->WaitingTimeExpired();
    for (const auto& icon : newDailyRewardIcons) {
        if (engine::GameObject* go = icon.Get()) {
            go->SetActive(waiting);
        }
    }
}

void DailyRewardsScripts::CalendarButtonClicked(int, int rewardValue, const engine::Sprite&) {
    ++RunStats::dailyClaims;
    CoinsManager::OnAwardCoins.Raise(rewardValue, 1.0f, false, false);
    // The calendar stored the claim before calling the listener, so this finds the wait running
    // and hides the icons without waiting for the next second.
    CheckForNewReward();
}

} // namespace beadloom
