/*
 * Gives a running game shortcuts for testing: level jumps, extra coins, booster switches, picture
 * completion, a progress reset and the kit's log level. Keys are polled in Update, and quick taps
 * counted by VersionTapped open the panel as well. A reset takes two steps that share the
 * confirmation object: RequestResetProgress shows it, and ConfirmResetProgress acts only while it
 * is up. The collection, the boosters and reloadScene are optional and tested before use.
 */
#include "ui/dev/DevelopmentUI.h"

#include "collection/PlayerCollection.h"
#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/RunStats.h"
#include "economy/CoinsManager.h"
#include "kit/LogLevel.h"
#include "kit/TidewellSettings.h"
#include "ui/dev/BoosterSwitches.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

#include <string>

namespace beadloom {

void DevelopmentUI::Start() {
    Invoke([this] { SetLabel(); }, kLabelDelay);
    SetLogLevelLabel();
}

void DevelopmentUI::OnEnable() {
    EventsManager::LevelPreloadEvent.Subscribe(this, &DevelopmentUI::SetLabel);
    EventsManager::LevelPreloadFromCollectionEvent.Subscribe(this, &DevelopmentUI::SetLabel);
}

void DevelopmentUI::OnDisable() {
    EventsManager::LevelPreloadEvent.Unsubscribe(this, &DevelopmentUI::SetLabel);
    EventsManager::LevelPreloadFromCollectionEvent.Unsubscribe(this, &DevelopmentUI::SetLabel);
}

void DevelopmentUI::Update() {
    // Left wins if both arrows go down in one frame; F1 is tested apart and works alongside
    // either.
    if (engine::Input::GetKeyDown(engine::KeyCode::LeftArrow)) {
        DevelopmentLoadLevel(-1);
    } else if (engine::Input::GetKeyDown(engine::KeyCode::RightArrow)) {
        DevelopmentLoadLevel(1);
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::F1)) {
        TogglePanel();
    }
}

void DevelopmentUI::DevelopmentLoadLevel(int index) {
    EventsManager::OnDevelopmentLoadLevel(index);
    SetLabel();
}

void DevelopmentUI::SetLabel() {
    if (engine::Text* label = levelLabel.Get()) {
        label->text = "LEVEL: " + std::to_string(GameData::currentLevel);
    }
}

void DevelopmentUI::SetPanelVisible(bool visible) {
    if (engine::GameObject* p = panel.Get()) {
        p->SetActive(visible);
    }
    // Hiding the panel also withdraws an open confirmation, so it is not waiting there when the
    // panel opens again.
    if (!visible) {
        CancelResetProgress();
    }
    // Starts the count afresh, so taps made before do not help to reopen a panel that was just
    // closed.
    _taps = 0;
}

bool DevelopmentUI::PanelVisible() const {
    const engine::GameObject* p = panel.Get();
    return p != nullptr && p->ActiveSelf();
}

void DevelopmentUI::VersionTapped() {
    const double now = engine::Time::UnscaledTimeSinceStart();
    // Each tap is measured against the one before, not the first. With a tapWindow of 0.5 s, taps
    // at 10.0, 10.4 and 10.8 s count 1, 2, 3, and one at 11.5 s starts again at 1. Unscaled time
    // keeps this independent of the game's time scale.
    _taps = now - _lastTap <= static_cast<double>(tapWindow) ? _taps + 1 : 1;
    _lastTap = now;
    if (_taps >= tapsToOpen) {
        SetPanelVisible(true);
    }
}

void DevelopmentUI::AddCoins() {
    // Not divided and not multiplied: exactly coinsToAdd, shown with the usual fly-up.
    CoinsManager::OnAwardCoins.Raise(coinsToAdd, 1.0f, false, false);
}

void DevelopmentUI::EnableAllImages() {
    if (collection != nullptr) {
        collection->EnableAllImages();
    }
}

void DevelopmentUI::DisableAllImages() {
    if (collection == nullptr) {
        engine::Debug::LogError("Development panel: no collection connected; pictures not cleared");
        return;
    }
    if (collection->ClearAllImages()) {
        engine::Debug::Log("Development panel: every picture marked not completed and saved");
    } else {
        // Logged by the save: the cleared pictures are kept in memory only.
        engine::Debug::LogError("Development panel: the cleared pictures could not be saved");
    }
}

void DevelopmentUI::RequestResetProgress() {
    if (engine::GameObject* c = confirmation.Get()) {
        c->SetActive(true);
    }
}

void DevelopmentUI::CancelResetProgress() {
    if (engine::GameObject* c = confirmation.Get()) {
        c->SetActive(false);
    }
}

bool DevelopmentUI::ConfirmationVisible() const {
    const engine::GameObject* c = confirmation.Get();
    return c != nullptr && c->ActiveSelf();
}

void DevelopmentUI::ConfirmResetProgress() {
    if (!ConfirmationVisible()) {
        // Only the confirmation's own button resets; nothing else reaches here unasked.
        engine::Debug::LogWarning("Development panel: reset without its confirmation ignored");
        return;
    }
    // Closed before the work starts, so a second press finds no confirmation and is ignored.
    CancelResetProgress();
    if (collection == nullptr) {
        engine::Debug::LogError("Development panel: no collection connected; progress not reset");
        return;
    }
    // Counts attempts: it goes up before the outcome is known, but not when no collection is
    // connected.
    ++RunStats::progressResets;
    if (collection->DisableAllImages()) {
        engine::Debug::Log(
            "Development panel: progress reset (every preference deleted, no picture completed)");
    } else {
        // The store or the save file kept some of the old progress (the causes are logged above).
        engine::Debug::LogError("Development panel: progress reset incomplete; see the messages before this");
    }
    // Every component rereads the emptied store, instead of writing back what it still holds.
    if (reloadScene) {
        // Reached after an incomplete reset too, since part of the store may already be gone.
        reloadScene();
    }
}

// Without connected boosters each type reads as off.
bool DevelopmentUI::IsBoosterActive(BoosterType type) const {
    return boosters != nullptr && boosters->IsBoosterActive(type);
}

void DevelopmentUI::SetBoosterActive(BoosterType type, bool active) {
    if (boosters == nullptr) {
        engine::Debug::LogWarning("Development panel: no boosters connected");
        return;
    }
    boosters->SetBoosterActive(type, active);
}

void DevelopmentUI::CycleLogLevel() {
    // Steps through the levels and wraps after Debug: if Debug were 3, the order would be 0, 1, 2,
    // 3, 0. This relies on the levels being numbered from 0 without gaps and on Debug being the
    // highest; a level added after it would never be reached.
    const int next = (static_cast<int>(Quillon::TidewellSettings::GetLogLevel()) + 1) %
                     (static_cast<int>(Quillon::LogLevel::Debug) + 1);
    Quillon::TidewellSettings::SetLogLevel(static_cast<Quillon::LogLevel>(next));
    SetLogLevelLabel();
}

void DevelopmentUI::SetLogLevelLabel() {
    if (engine::Text* label = logLevelLabel.Get()) {
        label->text =
            "KIT LOG: " + std::string(Quillon::LogLevelName(Quillon::TidewellSettings::GetLogLevel()));
    }
}

} // namespace beadloom
