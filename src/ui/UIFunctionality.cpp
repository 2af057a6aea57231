/*
 * Turns button presses into calls on the UI managers and game events, and runs the end-of-level
 * claim. A claim passes a guard, then either pays at once or first shows a rewarded video; both
 * ways meet in ClaimAndThen, which raises the coin award and starts a routine that waits for the
 * coins' ready notice before leading on to the next level or the collection. The guards share two
 * flags that LevelPostLoad resets, together with a level count that outdates videos still pending.
 */
#include "ui/UIFunctionality.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/RunStats.h"
#include "economy/CoinsManager.h"
#include "economy/MultiplierNeedle.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"
#include "ui/UIManager.h"
#include "ui/UIUpdates.h"

namespace beadloom {

void UIFunctionality::OnEnable() {
    EventsManager::LevelPostLoadEvent.Subscribe(this, &UIFunctionality::LevelPostLoad);
    CoinsManager::OnReadyToLoadNextLevel.Subscribe(this, &UIFunctionality::ReadyToLoadNextLevel);
}

void UIFunctionality::OnDisable() {
    EventsManager::LevelPostLoadEvent.Unsubscribe(this, &UIFunctionality::LevelPostLoad);
    CoinsManager::OnReadyToLoadNextLevel.Unsubscribe(this, &UIFunctionality::ReadyToLoadNextLevel);
}

// Reopens both guards for the new level. Raising the count makes a video callback from the
// previous level pay nothing: one started at count 4 finds 5 and returns.
void UIFunctionality::LevelPostLoad() {
    nextButtonClicked = false;
    _awarded = false;
    ++_level;
}

void UIFunctionality::ReadyToLoadNextLevel() {
    readyToLoad = true;
}

// The flag is read when the award is raised, so a boost counts if it is active at that moment, not
// when a video was started.
void UIFunctionality::EnableIncomeBoost(BoosterType type) {
    if (type == BoosterType::INCOME) {
        _isBoosterActive = true;
    }
}

void UIFunctionality::DisableIncomeBoost(BoosterType type) {
    if (type == BoosterType::INCOME) {
        _isBoosterActive = false;
    }
}

void UIFunctionality::BtnPlay() {
    if (UIManager* m = uiManager.Get()) {
        m->PlayButton();
    }
    // For a level loaded from an image the next level is requested first, so that the start notice
    // comes after the request.
    if (GameData::levelLoadedFromImage) {
        EventsManager::OnLoadNextLevel();
    }
    EventsManager::OnLevelStart();
}

void UIFunctionality::BtnSettings() {
    if (UIManager* m = uiManager.Get()) {
        m->SettingsButton();
    }
}

void UIFunctionality::BtnHome() {
    if (UIManager* m = uiManager.Get()) {
        m->HomeButton();
    }
}

void UIFunctionality::BtnVibration(engine::Toggle& toggle) {
    EventsManager::OnEnableHaptics(toggle.IsOn());
}

void UIFunctionality::BtnSound(engine::Toggle& toggle) {
    if (engine::Graphic* g = toggle.TargetGraphic()) {
        // The target graphic is shown while the toggle is off and hidden while it is on.
        g->SetEnabled(!toggle.IsOn());
    }
    EventsManager::OnEnableSound(toggle.IsOn());
}

void UIFunctionality::BtnCloseCanvas(engine::Canvas* canvasToDisable) {
    CoinsManager::OnShowCoinsUI.Raise();
    if (UIUpdates* u = uiUpdates.Get()) {
        u->DisableCanvas(canvasToDisable);
    }
}

void UIFunctionality::BtnOpenCanvas(engine::Canvas* canvasToEnable) {
    CoinsManager::OnHideCoinsUI.Raise();
    if (UIUpdates* u = uiUpdates.Get()) {
        u->EnableCanvas(canvasToEnable);
    }
    GameData::gameStarted = false;
}

bool UIFunctionality::PlainGuard() {
    // A plain claim acts once per level, also after a rewarded claim that paid nothing.
    if (_awarded) {
        return false;
    }
    nextButtonClicked = true;
    return true;
}

// Allows one video attempt per level: the flag stays set even if the video fails or is closed
// early, and a plain claim sets it too.
bool UIFunctionality::RewardedGuard() {
    if (nextButtonClicked) {
        return false;
    }
    nextButtonClicked = true;
    return true;
}

void UIFunctionality::ClaimAndThen(float multiplier, bool toCollection, engine::Canvas* canvas) {
    _awarded = true;
    ++RunStats::claims;
    // Must be cleared before the award is raised: a ready notice can arrive during the raise, and
    // clearing afterwards would lose it and leave the routine waiting forever.
    readyToLoad = false;
    if (toCollection) {
        StartRoutine(WaitThenCollection(canvas));
    } else {
        StartRoutine(WaitThenNextLevel());
    }
    // Raised after the wait has begun: an award counted at once (no coins can fly) still leads on.
    CoinsManager::OnAwardCoins.Raise(GameData::usablePixelsInLevel, multiplier, _isBoosterActive, true);
}

engine::Routine UIFunctionality::WaitThenNextLevel() {
    while (!readyToLoad) {
        co_await engine::NextFrame{};
    }
    if (UIManager* m = uiManager.Get()) {
        m->NextLevelButton();
    }
    EventsManager::OnLoadNextLevel();
}

// The canvas is held as a handle because it is resolved after the wait, which can last many
// frames.
engine::Routine UIFunctionality::WaitThenCollection(engine::Handle<engine::Canvas> canvas) {
    while (!readyToLoad) {
        co_await engine::NextFrame{};
    }
    CoinsManager::OnHideCoinsUI.Raise();
    if (UIUpdates* u = uiUpdates.Get()) {
        u->ReturnToCollection(canvas.Get());
    }
}

void UIFunctionality::BtnNextLevel() {
    if (!PlainGuard()) {
        return;
    }
    ClaimAndThen(1.0f, false, nullptr);
}

void UIFunctionality::BtnReturnToCollection(engine::Canvas* canvasToEnable) {
    if (!PlainGuard()) {
        return;
    }
    ClaimAndThen(1.0f, true, canvasToEnable);
}

void UIFunctionality::ShowRewarded(bool collection) {
    // The multiplier is fixed at the click and kept until the reward arrives; without a needle it
    // is 1, the same as a plain claim.
    if (MultiplierNeedle* needle = multiplierNeedle.Get()) {
        _multiplierClicked = needle->ReturnMultiplier(true);
    } else {
        _multiplierClicked = 1;
    }
    // The callback may run long after the click, so it holds a handle instead of this, and its own
    // copy of the level count.
    const engine::Handle<UIFunctionality> self(this);
    const unsigned level = _level;
    const bool shown = rewardedVideo.Show([self, level, collection] {
        UIFunctionality* me = self.Get();
        if (me == nullptr || me->_level != level || me->_awarded) {
            return; // the level has moved on, or the plain claim was taken meanwhile
        }
        if (collection) {
            me->CollectionRewardShown();
        } else {
            me->NextRewardShown();
        }
    });
    if (!shown) {
        engine::Debug::Log("UIFunctionality: no rewarded video could be shown; the plain claim stays");
        if (UIUpdates* u = uiUpdates.Get()) {
            u->MarkRewardedUnavailable();
        }
    }
}

void UIFunctionality::BtnRewardNextLevel() {
    if (!RewardedGuard()) {
        return;
    }
    ShowRewarded(false);
}

void UIFunctionality::BtnRewardCollectionLevel() {
    if (!RewardedGuard()) {
        return;
    }
    ShowRewarded(true);
}

void UIFunctionality::NextRewardShown() {
    ++RunStats::rewardedClaims;
    ClaimAndThen(static_cast<float>(_multiplierClicked), false, nullptr);
}

void UIFunctionality::CollectionRewardShown() {
    ++RunStats::rewardedClaims;
    ClaimAndThen(static_cast<float>(_multiplierClicked), true, collectionCanvas.Get());
}

void UIFunctionality::BtnBackToEndless() {
    EventsManager::OnReturnToEndless();
}

// For a level loaded from an image this opens the given canvas and stops there, with no restart
// event.
void UIFunctionality::BtnRestart(engine::Canvas* canvas) {
    if (GameData::levelLoadedFromImage) {
        BtnOpenCanvas(canvas);
        return;
    }
    if (UIManager* m = uiManager.Get()) {
        m->HomeButton();
    }
    EventsManager::OnLevelRestart();
}

} // namespace beadloom
