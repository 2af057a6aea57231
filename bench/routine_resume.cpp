// One routine resumption: N components each run a routine that waits a frame in a loop; the
// figure is the scheduler's time per resumption. Target: at most 20 ns.

#include "engine/Scene.h"
#include "engine/Time.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

class Looper : public engine::Component {
public:
    long resumes = 0;
    engine::Routine Loop() {
        for (;;) {
            ++resumes;
            co_await engine::NextFrame{};
        }
    }
};

void BM_RoutineResume(benchmark::State& state) {
    const int routines = static_cast<int>(state.range(0));
    engine::Time::ResetForTests();
    engine::Scene scene("Bench");
    engine::GameObject& go = scene.CreateGameObject("Loopers");
    Looper& looper = go.AddComponent<Looper>();
    for (int i = 0; i < routines; ++i) {
        looper.StartRoutine(looper.Loop());
    }
    for (auto _ : state) {
        engine::Time::BeginFrame(1.0 / 60.0);
        scene.Routines().ResumeFrame();
    }
    state.SetItemsProcessed(state.iterations() * routines);
    // Seconds per resumption, printed with an SI prefix (e.g. 17n = 17 ns).
    state.counters["per_resume"] =
        benchmark::Counter(static_cast<double>(routines),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(looper.resumes);
}
BENCHMARK(BM_RoutineResume)->Arg(1000)->Arg(10000);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("Target: one routine resumption at most 20 ns (per_resume, in seconds)\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
