// The publisher kit's costs on the main thread. Targets: a log call below the threshold at most
// 20 ns (formatting nothing); a dispatcher drain of 1,000 queued actions at most 100 us; the video
// overlay at most 0.5 ms CPU per frame; the kit's start-up work (without its configured delays)
// at most 2 ms.

#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "kit/AdsManager.h"
#include "kit/KitServices.h"
#include "kit/KitState.h"
#include "kit/MainThreadDispatcher.h"
#include "kit/Tidewell.h"
#include "kit/TidewellLogger.h"
#include "kit/TidewellSettings.h"
#include "kit/local/LocalAdNetwork.h"
#include "kit/local/RewardedVideoOverlay.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

void BM_LogBelowThreshold(benchmark::State& state) {
    Quillon::KitState::Reset();
    Quillon::TidewellSettings::SetLogLevel(Quillon::LogLevel::Warning);
    int value = 42;
    for (auto _ : state) {
        Quillon::TidewellLogger::Info("Initializing {} of {}", value, "AdsManager");
        benchmark::DoNotOptimize(value);
    }
    state.SetLabel("target 20 ns");
}
BENCHMARK(BM_LogBelowThreshold);

void BM_DispatcherDrain1000(benchmark::State& state) {
    Quillon::KitState::Reset();
    long ran = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 1000; ++i) {
            Quillon::MainThreadDispatcher::Enqueue([&ran] { ++ran; });
        }
        state.ResumeTiming();
        Quillon::MainThreadDispatcher::Drain();
    }
    benchmark::DoNotOptimize(ran);
    state.SetLabel("target 100 us");
}
BENCHMARK(BM_DispatcherDrain1000)->Unit(benchmark::kMicrosecond);

void BM_VideoOverlayFrame(benchmark::State& state) {
    Quillon::KitState::Reset();
    engine::Time::ResetForTests();
    engine::Scene scene("Bench");
    Quillon::RewardedVideoLook look;
    look.clipSeconds = 1e9f; // it keeps playing
    auto& overlay = Quillon::RewardedVideoOverlay::Build(scene, look);
    scene.RunFrame(1.0 / 60.0);
    overlay.Present([](bool) {});
    for (auto _ : state) {
        scene.RunFrame(1.0 / 60.0); // the overlay's update and its UI layout (headless: no GL)
    }
    state.SetLabel("target 0.5 ms per frame (whole headless frame of the overlay)");
}
BENCHMARK(BM_VideoOverlayFrame)->Unit(benchmark::kMicrosecond);

// Start-up work on the main thread: the automatic start hook, the SDK start and the finishing
// drain (banner, callbacks, ad manager set-up), with the delays set to 0.
void BM_KitStartup(benchmark::State& state) {
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Quillon::KitState::Reset();
        engine::Time::ResetForTests();
        Quillon::LocalAdNetwork::Options options;
        options.initDelayMilliseconds = 0;
        auto network = std::make_shared<Quillon::LocalAdNetwork>(options);
        Quillon::KitServices::SetMediation(network);
        auto scene = std::make_unique<engine::Scene>("Bench");
        Quillon::TidewellSettings::Instance()->initializationDelay = 0.0f;
        Quillon::TidewellSettings::Instance()->adSettings.adInitializationDelay = 0.0f;
        state.ResumeTiming();
        Quillon::Tidewell::AutomaticStart(*scene);
        scene->RunFrame(1.0 / 60.0);
        scene->RunFrame(1.0 / 60.0);
        state.PauseTiming();
        network->JoinWorkers(); // the worker's time is not the main thread's
        state.ResumeTiming();
        scene->RunFrame(1.0 / 60.0);
        state.PauseTiming();
        failed += Quillon::Tidewell::isInitialized() ? 0 : 1;
        scene.reset();
        state.ResumeTiming();
    }
    state.SetLabel(failed == 0 ? "target 2 ms" : "the kit did not start");
}
BENCHMARK(BM_KitStartup)->Unit(benchmark::kMicrosecond)->Iterations(50);

} // namespace

BENCHMARK_MAIN();
