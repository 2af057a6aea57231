// 1,000 running tweens (moves, scales, colours and fills on 250 objects, mixed eases, some
// with events): the figure is the tween step's CPU time per frame. Target: at most 0.1 ms.

#include "engine/tween/Tweens.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void BM_Tweens(benchmark::State& state) {
    const int tweens = static_cast<int>(state.range(0));
    engine::Time::ResetForTests();
    engine::TweenManager::ResetForTests();
    engine::Scene scene("Bench");
    long events = 0;
    for (int i = 0; i < tweens / 4; ++i) {
        engine::GameObject& go = scene.CreateGameObject("T");
        engine::Image& image = go.AddComponent<engine::Image>();
        const float f = static_cast<float>(i);
        // Endless yoyo loops so the count stays at `tweens` however long the benchmark runs.
        engine::Tweens::Move(go.transform(), {f, 1, 0}, 1.0f + 0.01f * f)
            .SetEase(engine::Ease::InOutCubic)
            .SetLoops(-1, engine::LoopMode::Yoyo)
            .AddEvent(0.5f, [&events] { ++events; });
        engine::Tweens::Scale(go.transform(), {2, 2, 2}, 0.7f)
            .SetEase(engine::Ease::OutBack)
            .SetLoops(-1, engine::LoopMode::Yoyo);
        engine::Tweens::ColorTo(image, {1, 0.5f, 0.2f, 1}, 0.9f).SetLoops(-1, engine::LoopMode::Yoyo);
        engine::Tweens::Fill(image, 0.0f, 1.3f).SetUnscaled().SetLoops(-1, engine::LoopMode::Restart);
    }
    engine::TweenManager::Update(0.0f, 0.0f);
    for (auto _ : state) {
        engine::TweenManager::Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(events);
    state.counters["running"] = static_cast<double>(engine::TweenManager::RunningCount());
    state.counters["per_frame"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    engine::TweenManager::ResetForTests();
}
BENCHMARK(BM_Tweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("Target: 1,000 running tweens at most 0.1 ms (100 us) per frame (per_frame).\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
