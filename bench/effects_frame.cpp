// The tube's effects at full load, as the main scene builds them (EffectsBuilder with the shipped
// settings): both streams running in the selected colour while the finger is held on the floor, a
// pulse requested on every frame (the tube makes one per spawnDelay), an "Exit" puff and a
// "Death" arrival burst every third frame (20 of each per second, faster than the quickest
// suction), the rotor churning, and 600 beads on the floor. The same scene without the effects
// (no EffectsBuilder, the same hub traffic with nobody listening) is the baseline. Each frame is
// Scene::RunFrame of 1/60 s on the fixed clock with the null renderer, which plans the frame as
// the GL renderer does.
//
// Figures: effects_ms, the mean CPU time a frame with effects takes beyond the baseline frame
// (target <= 0.3 ms); extra_draw_calls, the renderer's draw calls beyond the baseline's
// (target <= 4).
//
// Run: build/bench/bench_effects_frame
#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/AssetCache.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/PipePulse.h"
#include "gameplay/Selector.h"
#include "scene/CameraBuilder.h"
#include "scene/EffectsBuilder.h"
#include "scene/MainSceneSettings.h"
#include "scene/SceneContext.h"
#include "scene/TubeBuilder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

namespace bl = beadloom;

constexpr double kTargetMs = 0.3;
constexpr int kTargetExtraDrawCalls = 4;
constexpr int kBeads = 600;
constexpr int kBurstEvery = 3; // frames between two bursts of each pool
constexpr double kFrame = 1.0 / 60.0;

const engine::Color kColours[] = {bl::Rgba(0xe85d75ff), bl::Rgba(0xf3a712ff), bl::Rgba(0x4f9d69ff),
                                  bl::Rgba(0x3d7dcaff), bl::Rgba(0x8e6cc9ff)};

class EffectsRig {
public:
    explicit EffectsRig(bool withEffects) : _settings(bl::MainSceneSettings::Load()) {
        engine::Time::ResetForTests();
        engine::Random::InitState(7);
        bl::GameData::ResetForTests();
        bl::EventsManager::ResetAllForTests();
        engine::Screen::SetSize(1080, 1920);

        auto source = std::make_unique<engine::ScriptedInputSource>(glm::vec2(1080, 1920));
        _input = source.get();
        scene.AddSystem<engine::InputSystem>(std::move(source));
        scene.AddSystem<engine::EventSystem>(scene);
        scene.AddSystem<engine::RenderSystem>(scene, renderer);

        // Built as the scene manager builds a scene: Awake once the whole scene is made.
        engine::Scene::ConstructionScope building(scene);
        bl::SceneServices services;
        services.renderer = &renderer;
        const bl::SceneContext ctx{scene, _settings, services, {}};
        bl::BuildCameraAndLight(ctx);
        const bl::TubeParts tube = bl::BuildTube(ctx);
        _mouth = tube.mouth;
        if (withEffects) {
            _pulse = bl::BuildEffects(ctx, tube).pulse;
        }

        // The beads: the shipped bead model in five colours on a jittered grid over the floor.
        auto mesh = engine::AssetCache::GetMesh("Models/" + _settings.beads.defaultModel);
        if (!mesh || mesh->TriangleCount() == 0) {
            mesh = engine::AssetCache::GetPrimitive("Sphere");
        }
        for (int i = 0; i < kBeads; ++i) {
            engine::GameObject& bead = scene.CreateGameObject("Bead");
            const float x =
                (static_cast<float>(i % 30) - 14.5f) * 0.36f + engine::Random::Range(-0.08f, 0.08f);
            const float z = (static_cast<float>(i / 30) - 9.5f) * 0.5f + engine::Random::Range(-0.08f, 0.08f);
            bead.transform().SetPosition({x, 0.25f, z});
            bead.transform().SetLocalScale(glm::vec3(0.5f));
            auto& r = bead.AddComponent<engine::MeshRenderer>();
            r.mesh = mesh;
            r.SetColor("_Color", kColours[i % 5]);
        }
    }

    // The colour selected, the finger down and the effects up to their steady state.
    void Begin() {
        scene.RunFrame(kFrame);
        bl::GameData::currentColorSelected = kColours[0];
        bl::EventsManager::OnColorSelected(kColours[0]);
        _input->SetPointer({540, 1300}, true);
        for (int i = 0; i < 90; ++i) { // streams and bursts up to their steady state
            Frame();
        }
    }

    ~EffectsRig() {
        bl::EventsManager::ResetAllForTests();
        bl::GameData::ResetForTests();
    }

    // One frame of a drag sweeping left and right, beads arriving at the fastest pace.
    void Frame() {
        const float x =
            540.0f + 300.0f * static_cast<float>(_frame % 120 < 60 ? _frame % 60 : 60 - _frame % 60) / 60.0f;
        _input->MoveTo({x, 1300.0f}).NextFrame();
        if (_pulse != nullptr) {
            _pulse->SpawnPulse(); // the mouth's pipePulse on each bead taken in
        }
        if (_frame % kBurstEvery == 0) {
            const glm::vec3 at = _mouth->transform().Position();
            bl::EventsManager::OnSpawnParticle(_mouth->exitParticlePoolName, at + glm::vec3(0, 6, 2),
                                               kColours[0]);
            bl::EventsManager::OnSpawnParticle("Death", {x / 200.0f - 4.0f, 7.0f, 4.0f}, kColours[0]);
        }
        scene.RunFrame(kFrame);
        ++_frame;
    }

    engine::NullRenderer renderer;
    engine::Scene scene{"EffectsFrame"};

private:
    bl::MainSceneSettings _settings;
    engine::ScriptedInputSource* _input = nullptr;
    bl::Selector* _mouth = nullptr;
    bl::PipePulse* _pulse = nullptr;
    int _frame = 0;
};

struct Figures {
    double msPerFrame = 0.0;
    int drawCalls = 0;
    int particles = 0;
};
Figures g_with;
Figures g_without;

void RunFrames(benchmark::State& state, bool withEffects, Figures& out) {
    EffectsRig rig(withEffects);
    rig.Begin();
    double seconds = 0.0;
    int64_t frames = 0;
    long drawCalls = 0;
    long particles = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        rig.Frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
        drawCalls += rig.renderer.DrawCallCount();
        particles += rig.renderer.LastFrameStats().particles;
    }
    const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
    out.msPerFrame = seconds * 1000.0 / n;
    out.drawCalls = static_cast<int>(static_cast<double>(drawCalls) / n + 0.5);
    out.particles = static_cast<int>(static_cast<double>(particles) / n + 0.5);
    state.counters["ms_per_frame"] = out.msPerFrame;
    state.counters["draw_calls"] = out.drawCalls;
    state.counters["particles"] = out.particles;
}

void BM_FrameWithoutEffects(benchmark::State& state) {
    RunFrames(state, false, g_without);
}
void BM_FrameWithEffects(benchmark::State& state) {
    RunFrames(state, true, g_with);
}
BENCHMARK(BM_FrameWithoutEffects)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_FrameWithEffects)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    engine::Debug::SetQuiet(true);
    std::printf("effects_frame: streams, pulses, bursts and the rotor over %d beads; targets <= %.1f ms CPU "
                "and <= %d draw calls per frame beyond the frame without effects\n",
                kBeads, kTargetMs, kTargetExtraDrawCalls);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ms = g_with.msPerFrame - g_without.msPerFrame;
    const int calls = g_with.drawCalls - g_without.drawCalls;
    std::printf(
        "effects_frame: %.4f ms per frame for the effects (%.4f with, %.4f without; target <= %.1f ms): "
        "%s\n",
        ms, g_with.msPerFrame, g_without.msPerFrame, kTargetMs, ms <= kTargetMs ? "met" : "NOT met");
    std::printf("effects_frame: %d extra draw calls (%d with, %d without; %d particles; target <= %d): %s\n",
                calls, g_with.drawCalls, g_without.drawCalls, g_with.particles, kTargetExtraDrawCalls,
                calls <= kTargetExtraDrawCalls ? "met" : "NOT met");
    return 0;
}
