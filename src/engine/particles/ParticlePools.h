#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Scene.h"

#include <glm/vec3.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ParticleSystem;

// Named pools of particle effects, made once and reused: Play(name, position, colour) takes an
// effect of that pool, moves it there, tints the start colour of every particle system in its
// hierarchy and plays them. An effect is free once none of its systems is alive; when all are
// busy the one played longest ago is taken again (its particles are cleared), so a request is
// never dropped and the number of effects never grows. Effects are children of this object,
// built from their template when the pool is added.
class ParticlePools : public Component {
public:
    // Adds a pool of `size` effects (at least 1). A second pool of the same name is refused with
    // a warning.
    void AddPool(std::string name, const Template& effect, int size);
    // False (with a warning naming it) when there is no pool of that name.
    bool Play(std::string_view name, glm::vec3 worldPosition, Color color);

    bool HasPool(std::string_view name) const { return Find(name) != nullptr; }
    // Effects of the pool still playing or showing particles (-1: no such pool).
    int BusyCount(std::string_view name) const;
    // The effect objects of a pool, in pool order (empty for an unknown name).
    std::vector<GameObject*> Effects(std::string_view name) const;

private:
    struct Effect {
        Handle<GameObject> object;
        std::vector<Handle<ParticleSystem>> systems; // in the effect's hierarchy
        uint64_t lastPlayed = 0;
    };
    struct Pool {
        std::string name;
        std::vector<Effect> effects;
    };
    const Pool* Find(std::string_view name) const;
    static bool Busy(const Effect& e);

    std::vector<Pool> _pools;
    uint64_t _playCounter = 0;
};

} // namespace engine
