// The win screen's frame, headless: the screens and the coins as the main scene builds them, the
// level won, the next-level panel up with the needle swinging over its zones and the claim labels
// following it, and coins flying up into the counter (a new award every 1.5 s, the longest a
// fly-up lasts, so coins are in the air in every timed frame). Frames of 1/60 s on the fixed clock.
//
// Figure: cpu_ms_per_frame, the mean process CPU time of Scene::RunFrame. Target: <= 0.3 ms.
//
// Run: build/bench/bench_win_screen
#include "core/EventsManager.h"
#include "core/GameData.h"
#include "economy/CoinsManager.h"
#include "economy/MultiplierNeedle.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "scene/CanvasesBuilder.h"
#include "scene/CoinsBuilder.h"
#include "scene/SceneContext.h"
#include "scene/ScreensBuilder.h"
#include "scene/SystemsBuilder.h"
#include "ui/UIFunctionality.h"
#include "ui/UIUpdates.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

namespace {

namespace bl = beadloom;

constexpr double kTargetMs = 0.3;
constexpr double kFrame = 1.0 / 60.0;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class Win {
public:
    Win() {
        engine::Time::ResetForTests();
        engine::Random::InitState(7);
        engine::Debug::SetQuiet(true);
        bl::GameData::ResetForTests();
        bl::EventsManager::ResetAllForTests();
        bl::SceneContext ctx{scene, settings, services, {}};
        bl::BuildSystems(ctx);
        ctx.canvases = bl::BuildCanvases(ctx);
        const bl::CoinsParts coins = bl::BuildCoins(ctx);
        _coins = coins.manager;
        engine::GameObject& levelImages = scene.CreateGameObject("LevelImages");
        levelImages.AddComponent<engine::Canvas>();
        _screens = bl::BuildScreens(ctx, *coins.manager, levelImages, bl::RewardedVideo::NeverReady());
        bl::GameData::usablePixelsInLevel = 400;
        scene.RunFrame(kFrame);
        _screens.functionality->BtnPlay();
        bl::EventsManager::OnLevelWon();
        // The panel fades in 2 s after the win.
        for (int i = 0; i < 180; ++i) {
            scene.RunFrame(kFrame);
        }
    }
    ~Win() {
        bl::EventsManager::ResetAllForTests();
        bl::GameData::ResetForTests();
    }

    // One frame; a new award every 90 frames.
    void Frame() {
        if (_frame++ % 90 == 0) {
            bl::CoinsManager::OnAwardCoins.Raise(400, 2.0f, false, true);
            ++_awards;
        }
        scene.RunFrame(kFrame);
    }
    bool PanelUp() const { return _screens.updates->NextLevelPanelShown() && _screens.needle->Rotating(); }
    int Awards() const { return _awards; }
    int Balance() const { return _coins->PlayerCoins(); }

    bl::MainSceneSettings settings;
    bl::SceneServices services;
    engine::Scene scene{"WinScreen"};

private:
    bl::CoinsManager* _coins = nullptr;
    bl::ScreensParts _screens;
    int _awards = 0;
    int64_t _frame = 0;
};

double g_msPerFrame = 0.0;
bool g_panelUp = false;

void BM_WinScreenFrame(benchmark::State& state) {
    Win win;
    double seconds = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        win.Frame();
        seconds += CpuSeconds() - t0;
        ++frames;
    }
    g_panelUp = win.PanelUp();
    g_msPerFrame = frames > 0 ? seconds * 1000.0 / static_cast<double>(frames) : 0.0;
    state.counters["cpu_ms_per_frame"] = g_msPerFrame;
    state.counters["target_ms"] = kTargetMs;
    state.counters["balance"] = win.Balance();
    // Fly-ups per simulated second: evidence that coins were in the air throughout.
    state.counters["flyups_per_s"] =
        frames > 0 ? static_cast<double>(win.Awards()) / (static_cast<double>(frames) * kFrame) : 0.0;
}
BENCHMARK(BM_WinScreenFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    std::printf("win_screen: a headless frame of the win screen (needle, claim labels, coin fly-up); "
                "target <= %.1f ms CPU\n",
                kTargetMs);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("win_screen: %.4f ms CPU per frame (target <= %.1f ms): %s%s\n", g_msPerFrame, kTargetMs,
                g_msPerFrame <= kTargetMs ? "met" : "NOT met",
                g_panelUp ? "" : " (the next-level panel was not up: the figure does not count)");
    return 0;
}
