// 2,000 live particles in 8 continuous emitters of 2 materials, simulated and submitted to the
// renderer (the null back end plans the frame exactly as the GL one): the figure is the CPU time
// per frame of the particle update plus the render system's frame. Targets: at most 0.3 ms per
// frame and 1 draw call per material (draw_calls = 2).

#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SceneCamera.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void BM_Particles(benchmark::State& state) {
    engine::Time::ResetForTests();
    engine::NullRenderer renderer;
    engine::Scene scene("Bench");
    engine::RenderSystem& render = scene.AddSystem<engine::RenderSystem>(scene, renderer);
    std::vector<engine::ParticleSystem*> systems;
    for (int i = 0; i < 8; ++i) {
        engine::GameObject& go = scene.CreateGameObject("Emitter");
        go.transform().SetPosition({static_cast<float>(i), 0, 0});
        engine::ParticleSystem& ps = go.AddComponent<engine::ParticleSystem>();
        ps.loop = true;
        ps.rateOverTime = 250.0f; // x 1 s lifetime = 250 alive each
        ps.lifetimeMin = ps.lifetimeMax = 1.0f;
        ps.speedMin = 1.0f;
        ps.speedMax = 3.0f;
        ps.shape = engine::ParticleSystem::Shape::Cone;
        ps.gravity = {0, -9.81f, 0};
        ps.drag = 0.5f;
        ps.spinMin = -90.0f;
        ps.spinMax = 90.0f;
        ps.colorOverLife = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
        ps.sizeOverLife = {{0, 0.5f}, {1, 1.5f}};
        ps.maxParticles = 250;
        ps.material.additive = i % 2 == 1;
        ps.Play();
        systems.push_back(&ps);
    }
    for (int f = 0; f < 120; ++f) { // fill up to the steady state
        for (engine::ParticleSystem* ps : systems) {
            ps->Simulate(1.0f / 60.0f);
        }
    }
    long live = 0;
    for (auto _ : state) {
        live = 0;
        for (engine::ParticleSystem* ps : systems) {
            ps->Simulate(1.0f / 60.0f);
            live += ps->ParticleCount();
        }
        render.Render();
    }
    state.counters["live_particles"] = static_cast<double>(live);
    state.counters["draw_calls"] = renderer.DrawCallCount();
    state.counters["per_frame"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Particles)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("Target: 2,000 live particles at most 0.3 ms (300 us) CPU per frame (per_frame), "
                "1 draw call per material (2 materials: draw_calls = 2).\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
