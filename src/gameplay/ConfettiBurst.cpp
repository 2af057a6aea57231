/*
 * Sets up a particle system for a single upward burst and plays it whenever the component is
 * enabled. Awake finds or adds the system and its UI renderer, and OnEnable copies the public
 * fields into the system before playing. A changed field therefore shows from the next enable on,
 * not in a burst already flying.
 */
#include "gameplay/ConfettiBurst.h"

#include "engine/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/UiParticleRenderer.h"

#include <algorithm>

namespace beadloom {

namespace {

const std::vector<engine::Color>& PartyColors() {
    static const std::vector<engine::Color> set = {
        {1.00f, 0.42f, 0.51f, 1.0f}, {1.00f, 0.78f, 0.25f, 1.0f}, {0.36f, 0.80f, 0.62f, 1.0f},
        {0.35f, 0.62f, 1.00f, 1.0f}, {0.73f, 0.50f, 0.98f, 1.0f}, {1.00f, 0.60f, 0.30f, 1.0f},
    };
    return set;
}

} // namespace

int ConfettiBurst::VisiblePieces() const {
    // Gives 0 while no system has been stored, as before Awake.
    const engine::ParticleSystem* system = _system.Get();
    return system != nullptr ? system->ParticleCount() : 0;
}

void ConfettiBurst::Awake() {
    engine::ParticleSystem* system = GetComponent<engine::ParticleSystem>();
    if (system == nullptr) {
        system = &gameObject().AddComponent<engine::ParticleSystem>();
    }
    _system = system;
    if (GetComponent<engine::UiParticleRenderer>() == nullptr) {
        gameObject().AddComponent<engine::UiParticleRenderer>();
    }
}

void ConfettiBurst::Configure(engine::ParticleSystem& s) const {
    using PS = engine::ParticleSystem;
    s.space = PS::Space::Local;
    s.loop = false;
    s.duration = 0.01f;
    s.rateOverTime = 0.0f;
    // A negative count becomes 0 here, while the limit below stays at least 1, so pieces = 0 plays
    // an empty burst.
    s.bursts = {{0.0f, std::max(0, pieces)}};
    s.maxParticles = std::max(1, pieces);
    s.shape = PS::Shape::Cone;
    s.planar = true;
    s.coneAngle = 70.0f; // a fan from 20 to 160 degrees
    s.radius = pieceSize.x;
    // With the default lifetime of 1, pieces last between 0.8 and 1 second and so do not all
    // vanish together.
    s.lifetimeMin = lifetime * 0.8f;
    s.lifetimeMax = lifetime;
    s.speedMin = speedMin;
    s.speedMax = speedMax;
    s.gravity = {0.0f, -gravity, 0.0f};
    s.drag = 1.5f; // air
    s.sizeMin = pieceSize.x * 0.8f;
    s.sizeMax = pieceSize.x * 1.2f;
    // Height over width: the default 14 x 22 piece gives about 1.57. A width of zero would divide
    // by zero, so it falls back to square.
    s.aspect = pieceSize.x > 0.0f ? pieceSize.y / pieceSize.x : 1.0f;
    s.rotationMin = 0.0f;
    s.rotationMax = 360.0f;
    s.spinMin = -540.0f;
    s.spinMax = 540.0f;
    s.flutter = 2.5f;
    s.startColor = engine::Color::White();
    s.startColors = colors.empty() ? PartyColors() : colors;
    // Full colour for the first 60 % of the flight, then a fade to nothing.
    s.colorOverLife = {{0.0f, engine::Color::White()}, {0.6f, engine::Color::White()}, {1.0f, {1, 1, 1, 0}}};
    // Pieces start at 60 % of their size and reach full size after 12 % of their life.
    s.sizeOverLife = {{0.0f, 0.6f}, {0.12f, 1.0f}};
    s.seed = seed;
}

void ConfettiBurst::OnEnable() {
    engine::ParticleSystem* system = _system.Get();
    if (system == nullptr) {
        return;
    }
    Configure(*system);
    system->Stop(true);
    system->Play();
    // Reached only when a system was there to play, so Plays() leaves out enables without one.
    ++_plays;
}

} // namespace beadloom
