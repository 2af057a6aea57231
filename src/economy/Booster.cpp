/*
 * Runs one timed booster, with `_currentBoosterTimer` above zero as its whole running state. A
 * rewarded video and Activate both start it through BoosterRewardShown, and an expired countdown
 * and an outside caller both stop it through End. Look, timer and notice therefore change
 * together, whichever way the booster starts or stops.
 */
#include "economy/Booster.h"

#include "core/EventsManager.h"
#include "core/RunStats.h"
#include "economy/BoosterManager.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "kit/AdsManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace beadloom {

std::string Booster::DurationText(float seconds) {
    return fmt::format("{}s", seconds);
}

// Clamping first keeps a negative time from showing; 0.4 s left shows "0s" although the booster
// still runs.
std::string Booster::CounterText(float secondsLeft) {
    return fmt::format("{}s", static_cast<long long>(std::trunc(std::max(secondsLeft, 0.0f))));
}

void Booster::OnEnable() {
    Quillon::AdsManager::OnRewardedAdLoaded.Subscribe(this, &Booster::RefreshButtons);
    // The page is hidden between levels, which stops a component's routines: the refresh starts
    // again each time the button shows, with the look right at once.
    RefreshButtons();
    InvokeRepeating([this] { RefreshButtons(); }, 1.0, 2.0);
}

void Booster::OnDisable() {
    Quillon::AdsManager::OnRewardedAdLoaded.Unsubscribe(this, &Booster::RefreshButtons);
}

void Booster::Start() {
    if (engine::Text* t = boosterStartTimer.Get()) {
        t->text = DurationText(boosterTimer);
    }
}

void Booster::RefreshButtons() {
    if (engine::Graphic* g = buttonBackground.Get()) {
        // An unset callback counts as not ready, since calling an empty std::function throws. The
        // dimming is only visual and does not block a press.
        g->color.a = isRewardedReady && isRewardedReady() ? 1.0f : 0.5f;
    }
}

void Booster::OnActivateBooster() {
    // The button is not interactable while the booster runs; a press that slips through (a
    // scripted call) neither stacks nor restarts it.
    if (Running() || !showRewarded) {
        return;
    }
    // Shared by all copies of the callback, so one press is credited at most once even if the
    // reward is reported twice.
    auto credited = std::make_shared<bool>(false);
    // The button may be destroyed while the video plays, so the callback holds a handle and looks
    // it up again.
    engine::Handle<Booster> self(this);
    showRewarded([self, credited] {
        Booster* b = self.Get();
        // Running() is tested again because Activate may have started the booster during the
        // video.
        if (b == nullptr || *credited || b->Running()) {
            return;
        }
        *credited = true;
        b->BoosterRewardShown();
    });
}

void Booster::BoosterRewardShown() {
    if (tubeAnimation) {
        tubeAnimation();
    }
    EventsManager::OnSendSound("SpawnCoins");
    SetRunningLook(true);
    // Set before the notice goes out, so its handlers already see Running() as true.
    _currentBoosterTimer = boosterTimer;
    if (engine::Text* t = boosterCounter.Get()) {
        t->text = CounterText(_currentBoosterTimer);
    }
    ++RunStats::boostersUsed;
    BoosterManager::OnBoosterActivate.Raise(boosterType);
}

void Booster::Activate() {
    if (!Running()) {
        BoosterRewardShown();
    }
}

void Booster::End() {
    if (!Running()) {
        return;
    }
    // Cleared before the notice, so a handler that calls End again returns at the guard.
    _currentBoosterTimer = 0.0f;
    SetRunningLook(false);
    BoosterManager::OnBoosterDeactivate.Raise(boosterType);
}

void Booster::SetRunningLook(bool running) {
    if (engine::Button* b = button.Get()) {
        b->SetInteractable(!running);
    }
    if (engine::GameObject* icon = adIcon.Get()) {
        icon->SetActive(!running);
    }
    if (engine::Text* t = boosterStartTimer.Get()) {
        t->gameObject().SetActive(!running);
    }
    if (engine::Text* t = boosterCounter.Get()) {
        t->gameObject().SetActive(running);
    }
}

void Booster::Update() {
    if (_currentBoosterTimer <= 0.0f) {
        return;
    }
    _currentBoosterTimer -= engine::Time::DeltaTime();
    if (_currentBoosterTimer > 0.0f) {
        if (engine::Text* t = boosterCounter.Get()) {
            t->text = CounterText(_currentBoosterTimer);
        }
        return;
    }
    // The timer is now zero or below, for example 0.01 - 0.02 = -0.01, and End would return at its
    // guard without raising the notice. Any positive value gets past it.
    _currentBoosterTimer = 1.0f; // End() takes it to zero
    End();
}

} // namespace beadloom
