/*
 * Keeps ready-made particle effects and restarts them on request instead of creating new ones.
 * AddPool fills a pool, Find looks it up by a linear scan over the names, and Play chooses an
 * effect by asking Busy, which reads the live state of its particle systems. Effects are held
 * through handles, so one that was destroyed elsewhere is skipped.
 */
#include "engine/particles/ParticlePools.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/particles/ParticleSystem.h"

#include <algorithm>

namespace engine {

void ParticlePools::AddPool(std::string name, const Template& effect, int size) {
    if (Find(name) != nullptr) {
        Debug::LogWarning("ParticlePools on {}: pool \"{}\" exists already", gameObject().Name(), name);
        return;
    }
    Pool pool;
    pool.name = std::move(name);
    for (int i = 0; i < std::max(1, size); ++i) {
        GameObject& go = scene().Instantiate(effect, &transform());
        Effect e;
        e.object = &go;
        for (ParticleSystem* s : go.GetComponentsInChildren<ParticleSystem>(true)) {
            e.systems.emplace_back(s);
        }
        pool.effects.push_back(std::move(e));
    }
    _pools.push_back(std::move(pool));
}

// The pointer leads into _pools, so it holds only until the next AddPool, which may move the
// pools.
const ParticlePools::Pool* ParticlePools::Find(std::string_view name) const {
    for (const Pool& p : _pools) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

bool ParticlePools::Busy(const Effect& e) {
    if (!e.object.IsAlive()) {
        return false;
    }
    return std::any_of(e.systems.begin(), e.systems.end(), [](const Handle<ParticleSystem>& s) {
        const ParticleSystem* p = s.Get();
        return p != nullptr && p->IsAlive();
    });
}

bool ParticlePools::Play(std::string_view name, glm::vec3 worldPosition, Color color) {
    Pool* pool = const_cast<Pool*>(Find(name));
    if (pool == nullptr) {
        Debug::LogWarning("ParticlePools on {}: no pool named \"{}\"", gameObject().Name(), name);
        return false;
    }
    Effect* pick = nullptr;
    // The first free effect in pool order ends the scan; otherwise the smallest lastPlayed wins.
    // With three busy effects stamped 5, 3 and 4, the second is taken.
    for (Effect& e : pool->effects) {
        if (!e.object.IsAlive()) {
            continue;
        }
        if (!Busy(e)) {
            pick = &e;
            break;
        }
        if (pick == nullptr || e.lastPlayed < pick->lastPlayed) {
            pick = &e;
        }
    }
    if (pick == nullptr) {
        return false; // every effect of the pool was destroyed from outside
    }
    GameObject& go = *pick->object;
    go.SetActive(true);
    // Position and colour must be set before Play, because bursts at time 0 are emitted inside
    // that call and use both.
    go.transform().SetPosition(worldPosition);
    pick->lastPlayed = ++_playCounter;
    for (const Handle<ParticleSystem>& h : pick->systems) {
        ParticleSystem* s = h.Get();
        if (s == nullptr) {
            continue;
        }
        // Play alone keeps live particles, so the remains of the earlier play are cleared here.
        s->Stop(true);
        s->startColor = color;
        s->Play();
    }
    return true;
}

int ParticlePools::BusyCount(std::string_view name) const {
    const Pool* pool = Find(name);
    if (pool == nullptr) {
        return -1;
    }
    return static_cast<int>(std::count_if(pool->effects.begin(), pool->effects.end(), Busy));
}

std::vector<GameObject*> ParticlePools::Effects(std::string_view name) const {
    std::vector<GameObject*> out;
    if (const Pool* pool = Find(name)) {
        for (const Effect& e : pool->effects) {
            if (GameObject* go = e.object.Get()) {
                out.push_back(go);
            }
        }
    }
    return out;
}

} // namespace engine
