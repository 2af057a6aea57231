#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

#include <glm/vec3.hpp>

#include <vector>

namespace beadloom {

// The coin fly-up, on the fixed step: the coins spread for 0.5 s towards a random point each,
// then fly to the counter; at most one arrives per step (raising CoinCollected, the first also
// the "CoinsCollected" sound). The fly-up ends when every coin has arrived or 1.5 s after it
// began, whichever comes first, destroying what is left and raising CoinsManager::OnCoinsCollected
// exactly once. A new PassCoinsToList replaces a running fly-up.
class CoinElevator : public engine::Component {
public:
    static constexpr float kDuration = 1.5f;       // seconds, longest fly-up
    static constexpr float kSpreadDuration = 0.5f; // seconds
    static constexpr int kSpread = 150;            // spread points lie within this of the start
    static constexpr float kArrivalDistance = 2.0f;

    float coinSpreadSpeed = 0.15f; // fraction of the way to the spread point per step (0..1)
    float coinsSpeed = 200.0f;     // flight speed, UI world units per second
    engine::Handle<engine::GameObject> collectionAreaReference;

    void PassCoinsToList(const std::vector<engine::Handle<engine::GameObject>>& coinsGenerated);
    bool Running() const { return !_coins.empty(); }
    bool Finished() const { return _finished; }

protected:
    void FixedUpdate() override;

private:
    void Step(float dt);

    bool _finished = false;
    bool _collectSoundSent = false;
    std::vector<glm::vec3> _randomOffset;
    std::vector<engine::Handle<engine::GameObject>> _coins;
    float _timer = 0.0f;
    float _spreadTimer = 0.0f;
};

} // namespace beadloom
