/*
 * Moves a batch of coins in two phases, spread and flight, from the fixed step. PassCoinsToList
 * loads the coins and a spread point for each, Step moves them, and its last block clears the
 * batch and reports the end to CoinsManager. The two lists share their indices and must grow and
 * shrink together. An empty coin list is the idle state.
 */
#include "economy/CoinElevator.h"

#include "core/EventsManager.h"
#include "economy/CoinsManager.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace beadloom {

// An empty batch never raises OnCoinsCollected, so the caller has to handle that case itself.
// Coins of a batch still running are dropped from the list here, not destroyed.
void CoinElevator::PassCoinsToList(const std::vector<engine::Handle<engine::GameObject>>& coinsGenerated) {
    _finished = false;
    _collectSoundSent = false;
    _timer = kDuration;
    _spreadTimer = kSpreadDuration;
    _randomOffset.clear();
    _coins = coinsGenerated;
    for (const auto& h : _coins) {
        const engine::GameObject* coin = h.Get();
        // A coin that is already gone still gets an entry, which keeps the indices aligned.
        const glm::vec3 p = coin != nullptr ? coin->transform().Position() : glm::vec3(0.0f);
        const int a = engine::Random::Range(-kSpread, kSpread);
        const int b = engine::Random::Range(-kSpread, kSpread);
        _randomOffset.emplace_back(p.x - static_cast<float>(a), p.y - static_cast<float>(b), p.z);
    }
}

void CoinElevator::FixedUpdate() {
    Step(engine::Time::FixedDeltaTime());
}

void CoinElevator::Step(float dt) {
    if (_coins.empty()) {
        return;
    }
    _timer -= dt;
    if (_spreadTimer > 0.0f) {
        _spreadTimer -= dt;
        const float t = std::clamp(coinSpreadSpeed, 0.0f, 1.0f);
        for (size_t i = 0; i < _coins.size(); ++i) {
            if (engine::GameObject* coin = _coins[i].Get()) {
                engine::Transform& tr = coin->transform();
                // Each step covers a fraction of what remains: at 0.15, a distance of 100 shrinks
                // to 85, then 72.25.
                tr.SetPosition(glm::mix(tr.Position(), _randomOffset[i], t));
            }
        }
        return;
    }
    // Marks the flight phase, not its end: the last block sets it back to false.
    _finished = true;
    const engine::GameObject* target = collectionAreaReference.Get();
    const glm::vec3 goal = target != nullptr ? target->transform().Position() : glm::vec3(0.0f);
    const float maxStep = dt * coinsSpeed;
    for (size_t i = 0; i < _coins.size(); ++i) {
        engine::GameObject* coin = _coins[i].Get();
        if (coin == nullptr) {
            continue;
        }
        engine::Transform& tr = coin->transform();
        const glm::vec3 p = tr.Position();
        const glm::vec3 d = goal - p;
        const float distance = glm::length(d);
        // Snapping to the goal prevents overshoot and a division by zero. At 200 units per second
        // and a 0.02 s step, a coin 3 units away lands, as maxStep is 4.
        const glm::vec3 next = (distance <= maxStep || distance == 0.0f) ? goal : p + d / distance * maxStep;
        tr.SetPosition(next);
        if (glm::length(goal - next) < kArrivalDistance) {
            EventsManager::OnCoinCollected();
            if (!_collectSoundSent) {
                EventsManager::OnSendSound("CoinsCollected");
                _collectSoundSent = true;
            }
            scene().Destroy(*coin);
            _coins.erase(_coins.begin() + static_cast<std::ptrdiff_t>(i));
            _randomOffset.erase(_randomOffset.begin() + static_cast<std::ptrdiff_t>(i));
            // The erase shifted the indices, so the loop stops; coins later in the list wait for
            // the next step to move.
            break;
        }
    }
    if (_coins.empty() || _timer <= 0.0f) {
        _finished = false;
        _randomOffset.clear();
        for (auto& h : _coins) {
            if (engine::GameObject* coin = h.Get()) {
                scene().Destroy(*coin);
            }
        }
        // Emptied before the raise, so a handler that starts a new batch does not have it wiped.
        _coins.clear();
        CoinsManager::OnCoinsCollected.Raise();
    }
}

} // namespace beadloom
