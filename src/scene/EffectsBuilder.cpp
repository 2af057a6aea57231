#include "scene/EffectsBuilder.h"

#include "engine/Scene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/Churning.h"
#include "gameplay/FXManager.h"
#include "gameplay/PipeControl.h"
#include "gameplay/PipeParticlesControl.h"
#include "gameplay/PipePulse.h"
#include "gameplay/PipePulseDestroy.h"
#include "gameplay/Pool.h"
#include "gameplay/PoolParticle.h"
#include "gameplay/Selector.h"
#include "scene/SceneShapes.h"

#include <algorithm>

namespace beadloom {

namespace {

using Effects = MainSceneSettings::Effects;

// Fades in quickly, out slowly: soft edges in time as the round quads are in space.
void SoftFade(engine::ParticleSystem& p, float alpha) {
    p.startColor = {1.0f, 1.0f, 1.0f, alpha};
    p.colorOverLife = {{0.0f, {1, 1, 1, 0}}, {0.15f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}};
    p.material.round = true;
}

// Motes drawn in towards the mouth and up into it, from a shell about the mouth. Whatever lies
// in front of a mote covers it (the nozzle, the beads, the floor), so the shell sits above the
// beads, over the nozzle's top; a mote lives about as long as its way in and stays opaque for
// most of it.
void EntryStream(engine::ParticleSystem& p, const Effects& e) {
    SoftFade(p, e.streamAlpha);
    p.colorOverLife = {
        {0.0f, {1, 1, 1, 0}}, {0.12f, {1, 1, 1, 1}}, {0.75f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}};
    p.loop = true;
    p.rateOverTime = e.streamRate;
    p.shape = engine::ParticleSystem::Shape::Sphere;
    p.radius = 2.0f;
    p.speedMin = -3.0f;
    p.speedMax = -2.4f;
    p.gravity = {0.0f, 1.5f, 0.0f};
    p.lifetimeMin = 0.5f;
    p.lifetimeMax = 0.65f;
    p.sizeMin = e.streamSize * 0.6f;
    p.sizeMax = e.streamSize;
    p.sizeOverLife = {{0.0f, 1.0f}, {1.0f, 0.6f}};
}

// A light spray out of the exit towards the picture (the object's up axis), at half the mouth's
// rate: it flies over the floor and must not veil the picture.
void ExitStream(engine::ParticleSystem& p, const Effects& e) {
    SoftFade(p, e.streamAlpha);
    p.loop = true;
    p.rateOverTime = e.streamRate * 0.5f;
    p.shape = engine::ParticleSystem::Shape::Cone;
    p.coneAngle = 18.0f;
    p.radius = 0.2f;
    p.speedMin = 2.5f;
    p.speedMax = 4.5f;
    p.drag = 1.5f;
    p.gravity = {0.0f, -2.0f, 0.0f};
    p.lifetimeMin = 0.35f;
    p.lifetimeMax = 0.55f;
    p.sizeMin = e.streamSize * 0.6f;
    p.sizeMax = e.streamSize;
    p.sizeOverLife = {{0.0f, 0.6f}, {0.3f, 1.0f}, {1.0f, 0.2f}};
    p.seed = 0xE417;
}

// One pooled burst: a soft pop of motes that slow, sink a little and fade within 0.5 s.
engine::Template BurstTemplate(const Effects& e, uint64_t seed) {
    return [e, seed](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& go = scene.CreateGameObject("Burst", parent);
        auto& p = go.AddComponent<engine::ParticleSystem>();
        SoftFade(p, 1.0f);
        p.duration = 0.5f;
        p.bursts = {{0.0f, e.burstCount}};
        p.maxParticles = std::max(1, e.burstCount);
        p.shape = engine::ParticleSystem::Shape::Sphere;
        p.radius = 0.1f;
        p.speedMin = e.burstSpeed * 0.5f;
        p.speedMax = e.burstSpeed;
        p.drag = 3.0f;
        p.gravity = {0.0f, -3.0f, 0.0f};
        p.lifetimeMin = 0.3f;
        p.lifetimeMax = 0.45f;
        p.sizeMin = e.burstSize * 0.6f;
        p.sizeMax = e.burstSize;
        p.sizeOverLife = {{0.0f, 1.0f}, {1.0f, 0.3f}};
        p.seed = seed;
        go.AddComponent<PoolParticle>();
        return go;
    };
}

engine::Template PulseTemplate(const MainSceneSettings& s) {
    const glm::vec3 size = s.effects.pulseSize * (s.tube.radius * 2.0f);
    const float alpha = s.effects.pulseAlpha;
    return [size, alpha](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& go = scene.CreateGameObject("Pulse", parent);
        engine::GameObject& look = scene.CreateGameObject("PulseLook", &go.transform());
        look.transform().SetLocalScale(size);
        AddRenderer(look, "Sphere", {1.0f, 1.0f, 1.0f, alpha});
        go.AddComponent<PipePulseDestroy>();
        return go;
    };
}

} // namespace

EffectsParts BuildEffects(const SceneContext& ctx, const TubeParts& tube) {
    engine::Scene& scene = ctx.scene;
    const MainSceneSettings& s = ctx.settings;
    const Effects& e = s.effects;
    engine::GameObject& root = tube.control->gameObject();
    Selector& mouth = *tube.mouth;
    const float top = s.tube.height;
    const float mouthTop = s.tube.mouthSize.y;
    EffectsParts parts;

    engine::GameObject& entry = scene.CreateGameObject("EntryStream", &root.transform());
    entry.transform().SetLocalPosition({0.0f, mouthTop + 0.4f, 0.0f});
    auto& entryStream = entry.AddComponent<engine::ParticleSystem>();
    EntryStream(entryStream, e);
    engine::GameObject& exit = scene.CreateGameObject("ExitStream", &root.transform());
    exit.transform().SetLocalPosition({0.0f, top, s.tube.reach});
    exit.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f}); // up axis along the top leg
    auto& exitStream = exit.AddComponent<engine::ParticleSystem>();
    ExitStream(exitStream, e);
    parts.streams = &root.AddComponent<PipeParticlesControl>();
    parts.streams->entryParticle = &entryStream;
    parts.streams->exitParticle = &exitStream;

    engine::GameObject& end = scene.CreateGameObject("PulseEnd", &root.transform());
    end.transform().SetLocalPosition({0.0f, top, s.tube.reach});
    parts.pulse = &root.AddComponent<PipePulse>();
    PipePulse& pulse = *parts.pulse;
    pulse.spawnDelay = e.spawnDelay;
    pulse.pulseMoveDelay = e.pulseMoveDelay;
    pulse.pipePulseTemplate = PulseTemplate(s);
    pulse.spline = engine::CatmullRomPath({{0.0f, mouthTop, 0.0f},
                                           {0.0f, (mouthTop + top) * 0.5f, 0.0f},
                                           {0.0f, top - 0.35f, 0.05f},
                                           {0.0f, top, 0.45f},
                                           {0.0f, top, s.tube.reach}});
    pulse.lastSplineAnchor = &end.transform();
    mouth.pipePulse = [handle = engine::Handle<PipePulse>(&pulse)] {
        if (PipePulse* p = handle.Get()) {
            p->SpawnPulse();
        }
    };

    if (engine::GameObject* model = tube.control->tubeModel) {
        engine::GameObject& rotor = scene.CreateGameObject("Rotor", &model->transform());
        rotor.transform().SetLocalPosition({0.0f, top + s.tube.radius * 1.05f, 0.0f});
        rotor.AddComponent<Churning>().churningSpeed = e.churningSpeed;
        engine::GameObject& blade = scene.CreateGameObject("RotorBlade", &rotor.transform());
        blade.transform().SetLocalScale({s.tube.radius * 2.4f, 0.08f, 0.2f});
        AddRenderer(blade, "Cube", e.rotorColor);
    }

    engine::GameObject& fxObject = scene.CreateGameObject("FXManager");
    parts.fx = &fxObject.AddComponent<FXManager>();
    // The mouth's puff and the beads' arrival burst (PelletMove's default deathParticlePoolName).
    const std::string names[] = {mouth.exitParticlePoolName, "Death"};
    uint64_t seed = 0xB0A7;
    for (const std::string& name : names) {
        engine::GameObject& poolObject = scene.CreateGameObject(name, &fxObject.transform());
        poolObject.transform().SetPosition(s.beads.poolPosition);
        auto& pool = poolObject.AddComponent<Pool>();
        pool.numberOfObjects = e.burstPoolSize;
        pool.objectToPool = BurstTemplate(e, seed++);
        parts.fx->fxParticlesPools.push_back(&pool);
    }
    return parts;
}

} // namespace beadloom
