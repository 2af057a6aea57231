/*
 * Writes the claimed share of the calendar's round into the text on the same object. Each trigger
 * starts a Recompute routine, which reads the calendar only at the end of the frame and so
 * includes changes made earlier in it.
 */
#include "economy/DisplayDailyRewardsPercentage.h"

#include "economy/CoinsManager.h"
#include "economy/DailyRewardsScripts.h"
#include "economy/PercentText.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace beadloom {

void DisplayDailyRewardsPercentage::OnEnable() {
    CoinsManager::OnCoinsCollected.Subscribe(this, &DisplayDailyRewardsPercentage::SetText);
    SetText();
}

void DisplayDailyRewardsPercentage::OnDisable() {
    CoinsManager::OnCoinsCollected.Unsubscribe(this, &DisplayDailyRewardsPercentage::SetText);
}

void DisplayDailyRewardsPercentage::Start() {
    SetText();
}

void DisplayDailyRewardsPercentage::SetText() {
    if (IsActiveAndEnabled()) {
        StartRoutine(Recompute());
    }
}

engine::Routine DisplayDailyRewardsPercentage::Recompute() {
    co_await engine::EndOfFrame{};
    const DailyRewardsScripts* daily = dailyRewards.Get();
    // Checked here because both counts read 0 without a calendar, which would overwrite the text
    // with "0%".
    if (daily == nullptr || daily->calendar.Get() == nullptr) {
        co_return;
    }
    if (auto* text = gameObject().GetComponent<engine::Text>()) {
        // For example, 2 of 7 days is 28.57, shown as "29%".
        text->text = PercentText(daily->ReturnCurrentDailies(), daily->ReturnTotalDailies());
    }
}

} // namespace beadloom
