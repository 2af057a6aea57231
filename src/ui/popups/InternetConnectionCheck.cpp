/*
 * Runs one check from three triggers: start, a repeating timer and the level preload event.
 * CheckConnection raises the popup on failure, while RetryConnectionButton asks Reachable again
 * before taking it down. The event subscription lasts only while the component is enabled.
 */
#include "ui/popups/InternetConnectionCheck.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/RunStats.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"

namespace beadloom {

void InternetConnectionCheck::OnEnable() {
    EventsManager::LevelPreloadEvent.Subscribe(this, &InternetConnectionCheck::CheckConnection);
}

void InternetConnectionCheck::OnDisable() {
    EventsManager::LevelPreloadEvent.Unsubscribe(this, &InternetConnectionCheck::CheckConnection);
}

void InternetConnectionCheck::Start() {
    _currentTimer = timer;
    if (!requireNetwork) {
        return;
    }
    engine::Debug::Log("Initial Internet Check");
    CheckConnection();
    // The first repeat waits a full interval, since the call above has just made the immediate
    // check.
    InvokeRepeating([this] { CheckConnection(); }, kRecheckSeconds, kRecheckSeconds);
}

void InternetConnectionCheck::CheckConnection() {
    if (!requireNetwork || Reachable()) {
        return;
    }
    GameData::gameStarted = false;
    engine::GameObject* popup = connectionPopup.Get();
    // Checks go on while the popup is up, so an open popup is skipped; otherwise each repeat would
    // count as another showing.
    if (popup != nullptr && !popup->ActiveSelf()) {
        popup->SetActive(true);
        ++RunStats::popupsShown["connection"];
    }
}

void InternetConnectionCheck::RetryConnectionButton() {
    if (!Reachable()) {
        return;
    }
    if (engine::GameObject* popup = connectionPopup.Get()) {
        popup->SetActive(false);
    }
}

bool InternetConnectionCheck::PopupShown() const {
    const engine::GameObject* popup = connectionPopup.Get();
    return popup != nullptr && popup->ActiveSelf();
}

bool InternetConnectionCheck::Reachable() {
    const engine::NetworkReachability r = reachability ? reachability() : engine::Network::Reachability();
    // Unknown must be caught before the final comparison. The flag keeps the repeating check from
    // logging the same warning each time.
    if (r == engine::NetworkReachability::Unknown) {
        if (!_warnedUnknown) {
            engine::Debug::LogWarning("The network state cannot be read: playing on as if connected");
            _warnedUnknown = true;
        }
        return true;
    }
    return r != engine::NetworkReachability::NotReachable;
}

} // namespace beadloom
