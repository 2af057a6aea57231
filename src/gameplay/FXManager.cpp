/*
 * Answers SpawnParticleEvent by taking an object from the pool of the given name, placing it and
 * playing its particle systems in the given colour. The subscription lasts only while the
 * component is enabled.
 */
#include "gameplay/FXManager.h"

#include "core/EventsManager.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "gameplay/Pool.h"
#include "gameplay/PoolParticle.h"

namespace beadloom {

void FXManager::OnEnable() {
    EventsManager::SpawnParticleEvent.Subscribe(this, &FXManager::SpawnParticle);
}

void FXManager::OnDisable() {
    EventsManager::SpawnParticleEvent.Unsubscribe(this, &FXManager::SpawnParticle);
}

void FXManager::SpawnParticle(const std::string& particlePoolName, const glm::vec3& worldPosition,
                              const engine::Color& color) {
    currentPool = nullptr;
    // Null entries are skipped, and of two pools with the same name the first in the list is used.
    for (Pool* pool : fxParticlesPools) {
        if (pool != nullptr && pool->gameObject().Name() == particlePoolName) {
            currentPool = pool;
            break;
        }
    }
    if (currentPool == nullptr) {
        engine::Debug::LogWarning("Pool with name " + particlePoolName +
                                  " does not exist in the pool list of the FX Manager");
        return;
    }
    currentObject = currentPool->ReturnObjectFromPool();
    if (currentObject == nullptr) {
        return;
    }
    // An object without PoolParticle is still placed and played, but nothing here arranges its
    // return.
    if (auto* poolable = currentObject->GetComponent<PoolParticle>()) {
        poolable->SetForPoolUse();
    }
    // Position and colour are set before Play, so the first particles already have both.
    currentObject->transform().SetPosition(worldPosition);
    currentParticle = currentObject->GetComponent<engine::ParticleSystem>();
    for (engine::ParticleSystem* system :
         currentObject->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        system->startColor = color;
        system->Play();
    }
    // Counts one per burst, however many systems it has; failed lookups and empty pools are not
    // counted.
    ++_played;
}

} // namespace beadloom
