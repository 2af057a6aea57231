#include "scene/AutoVideoWatcher.h"

#include "core/EventsManager.h"
#include "engine/Debug.h"
#include "engine/input/ScriptedInputSource.h"
#include "kit/AdsManager.h"
#include "kit/local/RewardedVideoOverlay.h"

namespace beadloom {

void AutoVideoWatcher::OnEnable() {
    EventsManager::LevelWonEvent.Subscribe(this, &AutoVideoWatcher::LevelWon);
}

void AutoVideoWatcher::OnDisable() {
    EventsManager::LevelWonEvent.Unsubscribe(this, &AutoVideoWatcher::LevelWon);
}

bool AutoVideoWatcher::VideoShowing() const {
    return overlay != nullptr && overlay->IsShowing();
}

void AutoVideoWatcher::LevelWon() {
    if (!Quillon::AdsManager::IsRewardedReady()) {
        return; // a button would show dimmed; the player goes on
    }
    engine::Handle<AutoVideoWatcher> self(this);
    Quillon::AdsManager::ShowRewarded([self]() {
        if (AutoVideoWatcher* watcher = self.Get()) {
            ++watcher->rewardsReceived;
        }
        engine::Debug::Log("Built-in player: rewarded video watched");
    });
    _tapped = false;
}

void AutoVideoWatcher::Update() {
    if (!VideoShowing() || input == nullptr) {
        _tapped = false;
        return;
    }
    if (earlyClose) {
        if (overlay->Elapsed() >= earlyCloseAfter && !_tapped) {
            input->KeyPress(engine::KeyCode::Escape);
            _tapped = true;
        }
        return;
    }
    if (overlay->CloseButtonVisible() && !_tapped) {
        input->Tap(overlay->CloseButtonScreenPoint(), false);
        _tapped = true;
    }
}

} // namespace beadloom
