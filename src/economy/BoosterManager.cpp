#include "economy/BoosterManager.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace beadloom {

void BoosterManager::OnEnable() {
    EventsManager::LevelPreloadEvent.Subscribe(this, &BoosterManager::SetBoosterAppearTimer);
    EventsManager::LevelWonEvent.Subscribe(this, &BoosterManager::DisableBoosterPage);
}

void BoosterManager::OnDisable() {
    EventsManager::LevelPreloadEvent.Unsubscribe(this, &BoosterManager::SetBoosterAppearTimer);
    EventsManager::LevelWonEvent.Unsubscribe(this, &BoosterManager::DisableBoosterPage);
}

void BoosterManager::SetBoosterAppearTimer() {
    DisableBoosterPage();
    _boosterAppearTimer = 0.0f;
    StopRoutine(_wait);
    _wait = StartRoutine(WaitForFirstTouch());
}

engine::Routine BoosterManager::WaitForFirstTouch() {
    // The preload clears gameStarted in one of its handlers; wait for the next frame so that a
    // flag left from the level before is never taken for this level's first touch.
    co_await engine::NextFrame{};
    co_await engine::Until{[] { return GameData::gameStarted; }};
    _boosterAppearTimer = kAppearDelay;
}

void BoosterManager::Update() {
    if (!useBoosters || _boosterAppearTimer <= 0.0f) {
        return;
    }
    _boosterAppearTimer -= engine::Time::DeltaTime();
    if (_boosterAppearTimer <= 0.0f) {
        if (engine::GameObject* page = boosterPage.Get()) {
            page->SetActive(true);
        }
    }
}

void BoosterManager::DisableBoosterPage() {
    if (engine::GameObject* page = boosterPage.Get()) {
        page->SetActive(false);
    }
}

bool BoosterManager::PageShown() const {
    const engine::GameObject* page = boosterPage.Get();
    return page != nullptr && page->ActiveInHierarchy();
}

} // namespace beadloom
