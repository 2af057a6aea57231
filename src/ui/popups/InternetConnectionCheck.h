#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/platform/Network.h"

#include <functional>

namespace engine {
class GameObject;
}

namespace beadloom {

// Blocks play with `connectionPopup` while the device has no network. It checks at start, then
// every `kRecheckSeconds`, and at every level preload; a failed check stops play
// (GameData::gameStarted = false) and shows the popup, which only RetryConnectionButton hides,
// and only once the network is back. A query that fails (Unknown) counts as reachable with a
// warning, so our own error never blocks play. With `requireNetwork` false nothing is checked.
// Counts each time the popup goes up in RunStats::popupsShown["connection"].
class InternetConnectionCheck : public engine::Component {
public:
    static constexpr double kRecheckSeconds = 5.0;

    // --- Set with the scene ---
    engine::Handle<engine::GameObject> connectionPopup;
    engine::Handle<engine::GameObject> retryConnection; // the retry button (not used by the logic)
    float timer = 5.0f;         // copied into currentTimer at start; neither is used otherwise
    bool requireNetwork = true; // false: never checks, never blocks
    // The reachability query; engine::Network's when empty.
    std::function<engine::NetworkReachability()> reachability;

    void CheckConnection();
    void RetryConnectionButton();
    bool PopupShown() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    bool Reachable();
    float _currentTimer = 0.0f;
    bool _warnedUnknown = false;
};

} // namespace beadloom
