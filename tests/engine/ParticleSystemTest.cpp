/*
 * Checks particle emission, motion, drawing and pooling. The first tests drive a system directly
 * with Play, Emit and Simulate, where the test picks the time step and can work out exact counts.
 * The later ones advance whole scene frames, so the systems are updated, batched and recycled as
 * they would be in a running scene.
 */
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticlePools.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"

#include "support/SceneTest.h"

#include <glm/geometric.hpp>

#include <cmath>

using engine::ParticleSystem;

namespace {

using ParticleSystem_ = testing_support::SceneTest;

// Equal minimum and maximum take the randomness out of lifetime and speed, so tests can expect
// exact counts and velocities. A test that needs other values overrides them after this returns.
ParticleSystem& MakeSystem(engine::Scene& scene, const char* name = "Fx") {
    engine::GameObject& go = scene.CreateGameObject(name);
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();
    ps.lifetimeMin = ps.lifetimeMax = 0.5f;
    ps.speedMin = ps.speedMax = 2.0f;
    return ps;
}

TEST_F(ParticleSystem_, BurstsAndRateEmitTheCountsAskedForAndParticlesDieAtTheirLifetime) {
    ParticleSystem& ps = MakeSystem(*scene);
    ps.duration = 1.0f;
    ps.bursts = {{0.0f, 10}, {0.5f, 5}};
    ps.rateOverTime = 20.0f;
    ps.Play();
    EXPECT_EQ(ps.ParticleCount(), 10); // the burst at 0 comes out at once
    // 20 per second for 0.25 s gives 5, and the burst's 10 are still within their 0.5 s life.
    ps.Simulate(0.25f);
    EXPECT_EQ(ps.ParticleCount(), 15); // + 5 from the rate
    ps.Simulate(0.25f);
    EXPECT_EQ(ps.ParticleCount(), 15); // the first 10 died at 0.5 s; +5 burst, +5 rate
    ps.Simulate(0.5f);
    EXPECT_FALSE(ps.IsPlaying());      // not looping: one cycle
    // By 1.0 s whatever was emitted up to 0.5 s has died, which leaves 20 per second × 0.5 s = 10.
    EXPECT_EQ(ps.ParticleCount(), 10); // the rate's last 0.5 s
    ps.Simulate(0.5f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());

    // A looping system bursts again each cycle; maxParticles caps everything.
    ps.loop = true;
    ps.rateOverTime = 0.0f;
    ps.maxParticles = 12;
    ps.bursts = {{0.0f, 8}};
    ps.duration = 0.2f;
    ps.Play();
    ps.Simulate(0.2f);
    // Play emits 8 and the new cycle at 0.2 s asks for 8 more. None has reached 0.5 s yet, so 16
    // would be alive without the cap of 12.
    EXPECT_EQ(ps.ParticleCount(), 12);
    EXPECT_TRUE(ps.IsPlaying());
}

TEST_F(ParticleSystem_, ShapesGravityAndColourOverLife) {
    ParticleSystem& ps = MakeSystem(*scene);
    ps.transform().SetPosition({5, 0, 0});
    ps.shape = ParticleSystem::Shape::Cone;
    ps.coneAngle = 20.0f;
    ps.Emit(200);
    for (const ParticleSystem::Particle& p : ps.Particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-4f);
        // The cone opens around +y. Cosine falls as the angle grows, so a y of at least cos(20°),
        // about 0.94, means the direction is within 20 degrees of the axis.
        EXPECT_GE(glm::normalize(p.velocity).y, std::cos(20.0f * 3.14159265f / 180.0f) - 1e-4f);
        EXPECT_EQ(p.position, glm::vec3(5, 0, 0)); // world space, from the emitter
    }
    // Clearing between shapes keeps particles of the previous shape out of the next loop's checks.
    ps.Clear();
    ps.shape = ParticleSystem::Shape::Sphere;
    ps.radius = 1.0f;
    ps.Emit(200);
    for (const ParticleSystem::Particle& p : ps.Particles()) {
        EXPECT_LE(glm::length(p.position - glm::vec3(5, 0, 0)), 1.0f + 1e-4f);
    }
    ps.Clear();
    ps.shape = ParticleSystem::Shape::Point;
    ps.speedMin = ps.speedMax = 0.0f;
    ps.gravity = {0, -10, 0};
    ps.colorOverLife = {{0.0f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}};
    ps.Emit(1);
    // Ten steps of 0.025 s make 0.25 s. Starting from speed 0, gravity alone gives -10 × 0.25 =
    // -2.5, and 0.25 s is half the 0.5 s lifetime, so alpha has gone from 1 to 0.5.
    for (int i = 0; i < 10; ++i) {
        ps.Simulate(0.025f);
    }
    EXPECT_NEAR(ps.Particles()[0].velocity.y, -2.5f, 1e-4f);
    std::vector<engine::ParticleInstance> drawn;
    ps.AppendInstances(drawn);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].color.a, 0.5f, 1e-4f); // half its life gone
}

TEST_F(ParticleSystem_, SimulatesByFrameTimeHeadlessAndDrawsOneCallPerMaterial) {
    engine::NullRenderer renderer;
    engine::RenderSystem& render = scene->AddSystem<engine::RenderSystem>(*scene, renderer);
    (void)render;
    ParticleSystem& a = MakeSystem(*scene, "A");
    ParticleSystem& b = MakeSystem(*scene, "B");
    ParticleSystem& c = MakeSystem(*scene, "C");
    // Only this material differs, so a and b share one batch and c needs a second, hence the 2
    // draw calls expected below.
    c.material.additive = true;
    for (ParticleSystem* ps : {&a, &b, &c}) {
        ps->loop = true;
        ps->rateOverTime = 600.0f;
        ps->playOnEnable = true;
    }
    // The flag was set after the components were added, so a and b are started by hand, while c is
    // switched off and on to go through enabling with the flag set.
    a.Play();
    b.Play();
    c.gameObject().SetActive(false);
    c.gameObject().SetActive(true); // plays on enable
    Step(30);
    // 600 per second living 0.5 s levels off near 300, so more than 250 shows that the frames
    // really simulated it.
    EXPECT_GT(a.ParticleCount(), 250);
    EXPECT_EQ(renderer.LastFrameStats().particleBatches, 2);
    EXPECT_EQ(renderer.LastFrameStats().particles, a.ParticleCount() + b.ParticleCount() + c.ParticleCount());
    EXPECT_EQ(renderer.DrawCallCount(), 2);
    b.gameObject().SetActive(false); // hidden: cleared and not drawn
    Step(1);
    EXPECT_EQ(b.ParticleCount(), 0);
    EXPECT_EQ(renderer.LastFrameStats().particles, a.ParticleCount() + c.ParticleCount());
}

// Builds one effect for the pool: a root and a child, each with its own system. The burst at time
// 0 makes 4 particles present as soon as it plays, and they are gone after 0.5 s.
engine::GameObject& Spark(engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject& root = scene.CreateGameObject("Spark", parent);
    for (engine::GameObject* go : {&root, &scene.CreateGameObject("Glow", &root.transform())}) {
        ParticleSystem& ps = go->AddComponent<ParticleSystem>();
        ps.bursts = {{0.0f, 4}};
        ps.duration = 0.1f;
        ps.lifetimeMin = ps.lifetimeMax = 0.5f;
    }
    return root;
}

TEST_F(ParticleSystem_, PoolsPlayByNameReuseTheirEffectsAndNeverGrow) {
    engine::GameObject& fx = scene->CreateGameObject("FX");
    engine::ParticlePools& pools = fx.AddComponent<engine::ParticlePools>();
    pools.AddPool("Spark", Spark, 2);
    ASSERT_TRUE(pools.HasPool("Spark"));
    // Taken once the pool is filled, so the comparison at the end shows that playing, even with
    // all effects busy, creates no objects.
    const size_t objects = scene->ObjectCount();

    EXPECT_TRUE(pools.Play("Spark", {1, 2, 3}, {1, 0, 0, 1}));
    const std::vector<engine::GameObject*> effects = pools.Effects("Spark");
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->transform().Position(), glm::vec3(1, 2, 3));
    for (ParticleSystem* ps : effects[0]->GetComponentsInChildren<ParticleSystem>()) {
        EXPECT_EQ(ps->startColor, engine::Color(1, 0, 0, 1)); // the effect and its child tinted
        EXPECT_EQ(ps->ParticleCount(), 4);
    }
    EXPECT_TRUE(pools.Play("Spark", {0, 0, 0}, {0, 1, 0, 1}));
    EXPECT_EQ(pools.BusyCount("Spark"), 2);
    // All busy: the oldest is taken again.
    EXPECT_TRUE(pools.Play("Spark", {9, 9, 9}, {0, 0, 1, 1}));
    EXPECT_EQ(effects[0]->transform().Position(), glm::vec3(9, 9, 9));
    // 0.6 s outlasts the 0.5 s particle life, so both effects have finished and are free again.
    StepSeconds(0.6);
    EXPECT_EQ(pools.BusyCount("Spark"), 0);
    EXPECT_TRUE(pools.Play("Spark", {4, 4, 4}, {1, 1, 1, 1}));
    EXPECT_EQ(scene->ObjectCount(), objects);

    EXPECT_FALSE(pools.Play("Nope", {0, 0, 0}, {1, 1, 1, 1}));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "no pool named \"Nope\""));
    // -1 tells an unknown pool apart from a known one with nothing playing, which gives 0.
    EXPECT_EQ(pools.BusyCount("Nope"), -1);
}

} // namespace
