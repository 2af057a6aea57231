/*
 * Runs the start gate and the two tutorial hands from a per-frame poll and three game events.
 * Update brings the slide in line with the game state, then looks for the press that starts play,
 * and watches the bead counter to know when the drag hand has done its job. The palette hand lives
 * in a coroutine started by CreateHand, and RemoveHand clears it in both its pending and its
 * spawned form.
 */
#include "gameplay/TutorialManager.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/RunStats.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace beadloom {

void TutorialManager::OnEnable() {
    EventsManager::ColorCompletedEvent.Subscribe(this, &TutorialManager::CreateHand);
    EventsManager::ColorSelectedEvent.Subscribe(this, &TutorialManager::DestroyCurrentHand);
    EventsManager::LevelPostLoadEvent.Subscribe(this, &TutorialManager::ResetHandSlide);
}

void TutorialManager::OnDisable() {
    EventsManager::ColorCompletedEvent.Unsubscribe(this, &TutorialManager::CreateHand);
    EventsManager::ColorSelectedEvent.Unsubscribe(this, &TutorialManager::DestroyCurrentHand);
    EventsManager::LevelPostLoadEvent.Unsubscribe(this, &TutorialManager::ResetHandSlide);
}

void TutorialManager::Update() {
    if (DragHandShown() && (!GameData::gameStarted || RunStats::beadsSucked != _beadsSuckedAtStart)) {
        ShowDragHand(false);
    }
    // Refreshed before the press is tested, so a slide that became held this frame is already
    // inactive and the press cannot start play.
    RefreshSlide();
    const engine::GameObject* slide = tutorialSlide.Get();
    if (slide == nullptr || !slide->ActiveInHierarchy() || GameData::gameStarted ||
        !engine::Input::GetMouseButtonDown(0)) {
        return;
    }
    // Without an EventSystem there is nothing to hit, so any press starts play.
    if (engine::EventSystem* ui = scene().GetSystem<engine::EventSystem>()) {
        ui->RaycastAll(engine::Input::MousePosition(), _hits);
        if (!_hits.empty()) {
            return;
        }
    }
    GameData::gameStarted = true;
    if (hideCoinsUI) {
        hideCoinsUI();
    }
    RefreshSlide();
    if (GameData::currentLevel <= levelsForDragHand) {
        // The counter's value is kept and compared for change, so it need not start at zero: from
        // 40, the hand goes once it reads 41.
        _beadsSuckedAtStart = RunStats::beadsSucked;
        ShowDragHand(true);
    }
}

bool TutorialManager::DragHandShown() const {
    const engine::GameObject* hand = dragHand.Get();
    return hand != nullptr && hand->ActiveSelf();
}

void TutorialManager::ShowDragHand(bool show) {
    if (engine::GameObject* hand = dragHand.Get()) {
        hand->SetActive(show);
    }
}

void TutorialManager::ResetHandSlide() {
    // A hand pending from the level just left must not appear on the new one.
    RemoveHand();
    ShowDragHand(false);
    RefreshSlide();
}

void TutorialManager::RefreshSlide() {
    engine::GameObject* slide = tutorialSlide.Get();
    if (slide == nullptr) {
        return;
    }
    // An unset slideHeld counts as not held; the check also avoids calling an empty std::function.
    const bool show = !GameData::gameStarted && !(slideHeld && slideHeld());
    if (slide->ActiveSelf() != show) {
        slide->SetActive(show);
    }
}

bool TutorialManager::HandPending() const {
    return IsRoutineRunning(_waitToSpawnHand);
}

void TutorialManager::CreateHand(const engine::Color& /*colorSelected*/) {
    if (GameData::currentLevel > levelsForTutorial) {
        return;
    }
    StopRoutine(_waitToSpawnHand); // at most one pending hand
    _waitToSpawnHand = StartRoutine(WaitToSpawnHand());
}

engine::Routine TutorialManager::WaitToSpawnHand() {
    co_await engine::Seconds{kHandDelaySeconds};
    engine::GameObject* container = colorsInputContainer.Get();
    if (container == nullptr || !colorHandTutorialTemplate) {
        co_return;
    }
    // Buttons already on their way out (destroyed this frame) are not counted.
    std::vector<engine::Transform*> buttons;
    for (engine::Transform* child : container->transform().Children()) {
        if (!child->gameObject().IsDestroyQueued()) {
            buttons.push_back(child);
        }
    }
    if (buttons.empty()) {
        co_return;
    }
    // CreateHand stops a pending wait but not a hand already spawned, so two completions without a
    // selection between them would otherwise leave two hands.
    if (engine::GameObject* old = _currentHandSpawned.Get()) {
        scene().Destroy(*old);
    }
    // With 5 buttons this picks index 2, with 4 also index 2, with 1 index 0; the empty case has
    // returned above, so the index is in range.
    engine::Transform* button =
        buttons[static_cast<size_t>(HandButtonIndex(static_cast<int>(buttons.size())))];
    engine::GameObject& hand = scene().Instantiate(colorHandTutorialTemplate, button);
    hand.transform().SetLocalPosition(glm::vec3(0.0f));
    _currentHandSpawned = &hand;
}

void TutorialManager::DestroyCurrentHand(const engine::Color& /*colorSelected*/) {
    RemoveHand();
}

void TutorialManager::RemoveHand() {
    StopRoutine(_waitToSpawnHand);
    _waitToSpawnHand = {};
    if (engine::GameObject* hand = _currentHandSpawned.Get()) {
        // Destruction is queued, so the hand is switched off first to vanish at once.
        hand->SetActive(false);
        scene().Destroy(*hand);
    }
    _currentHandSpawned.Reset();
}

} // namespace beadloom
