/*
 * Passes button presses on to the UIUpdates behind the updates handle, looked up anew on each
 * call, so with an empty handle no screen changes and the queries answer an empty name or false.
 * Start fills the texts and option toggles once, and Update watches for presses that should close
 * the settings. The show event for the coins counter and the upgrades hook run whether or not the
 * handle is set.
 */
#include "ui/UIManager.h"

#include "economy/CoinsManager.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "ui/UIUpdates.h"

namespace beadloom {

void UIManager::Start() {
    if (UIUpdates* u = updates.Get()) {
        u->SetTextFields();
        u->SetOptions();
    }
}

void UIManager::Update() {
    const bool pressed = engine::Input::TouchCount() > 0 || engine::Input::GetMouseButtonDown(0);
    if (!pressed) {
        return;
    }
    const engine::EventSystem* events = scene().GetSystem<engine::EventSystem>();
    // With no event system nothing can count as selected, so a press then closes the settings too.
    if (events == nullptr || events->CurrentSelectedGameObject() == nullptr) {
        CloseSetting();
    }
}

void UIManager::PlayButton() {
    if (UIUpdates* u = updates.Get()) {
        u->EnableScreen("GameScreen", true);
    }
    // Must follow EnableScreen, which raises OnHideCoinsUI for the game screen; raised earlier,
    // the counter would end up hidden.
    CoinsManager::OnShowCoinsUI.Raise();
}

void UIManager::SettingsButton() {
    if (UIUpdates* u = updates.Get()) {
        u->ToggleScreen("SettingsScreen");
    }
}

void UIManager::HomeButton() {
    if (UIUpdates* u = updates.Get()) {
        u->ChangeFinalImageCanvasOrder();
        u->EnableScreen("StartScreen", true);
    }
    if (closeUpgradesWindow) {
        closeUpgradesWindow();
    }
}

void UIManager::NextLevelButton() {
    if (UIUpdates* u = updates.Get()) {
        u->EnableScreen("GameScreen", true);
    }
}

void UIManager::CloseCanvasButton(engine::Canvas* canvas) {
    if (UIUpdates* u = updates.Get()) {
        u->DisableCanvas(canvas);
    }
}

void UIManager::OpenCanvasButton(engine::Canvas* canvas) {
    if (UIUpdates* u = updates.Get()) {
        u->EnableCanvas(canvas);
    }
}

void UIManager::ReturnToCollectionButton(engine::Canvas* canvas) {
    if (UIUpdates* u = updates.Get()) {
        u->ReturnToCollection(canvas);
    }
}

std::string UIManager::ReturnActiveScreen() const {
    const UIUpdates* u = updates.Get();
    return u != nullptr ? u->ReturnActiveScreen() : std::string();
}

bool UIManager::IsStartScreenOn() const {
    return ReturnActiveScreen() == "StartScreen";
}

bool UIManager::IsForegroundCanvasOn() const {
    const UIUpdates* u = updates.Get();
    return u != nullptr && u->ReturnForegroundCanvas();
}

void UIManager::CloseSetting() {
    if (UIUpdates* u = updates.Get()) {
        u->CloseSettings();
    }
}

} // namespace beadloom
