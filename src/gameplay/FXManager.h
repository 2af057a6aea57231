#pragma once

#include "engine/Color.h"
#include "engine/Component.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace engine {
class ParticleSystem;
}

namespace beadloom {

class Pool;

// Serves the hub's SpawnParticle(poolName, worldPosition, colour): takes a burst from the pool
// whose object is named poolName, sends it back to its pool 0.5 s later (PoolParticle), moves it
// there, tints every particle system of its hierarchy and plays them. An unknown name is a
// warning and no burst; an empty pool (it logs "Empty queue") gives no burst.
class FXManager : public engine::Component {
public:
    // Pools of bursts, each on an object named after it; the bursts carry PoolParticle.
    std::vector<Pool*> fxParticlesPools;

    void SpawnParticle(const std::string& particlePoolName, const glm::vec3& worldPosition,
                       const engine::Color& color);
    int BurstsPlayed() const { return _played; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Pool* currentPool = nullptr;
    engine::GameObject* currentObject = nullptr;
    engine::ParticleSystem* currentParticle = nullptr;
    int _played = 0;
};

} // namespace beadloom
