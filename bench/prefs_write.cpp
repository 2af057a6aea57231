// Cost of one durable preference change: SetInt on a store with a write-ahead journal and
// synchronous=FULL, so every call includes the flush to disk.
// Target: p99 <= 1 ms per SetInt. The file lives under $BEADLOOM_BENCH_DIR when set, else the
// system's temporary folder (measure on the disk the game will use).

#include "engine/Debug.h"
#include "engine/PrefsStore.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::PrefsStore;

namespace {

constexpr double kTargetP99Us = 1000.0;

fs::path BenchFolder() {
    const char* env = std::getenv("BEADLOOM_BENCH_DIR");
    const fs::path root = env != nullptr && *env != '\0' ? fs::path(env) : fs::temp_directory_path();
    return root / ("beadloom_prefs_write_" + std::to_string(::getpid()));
}

double Percentile(std::vector<double>& sorted, double p) {
    if (sorted.empty()) {
        return 0.0;
    }
    const size_t index =
        std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
    return sorted[index];
}

void SetIntDurably(benchmark::State& state) {
    const fs::path folder = BenchFolder();
    fs::remove_all(folder);
    PrefsStore store;
    if (!store.Open(folder / "prefs.sqlite3")) {
        state.SkipWithError("cannot open the store");
        return;
    }
    // A store of realistic size: the game's keys plus some.
    for (int i = 0; i < 40; ++i) {
        store.SetInt("Key" + std::to_string(i), i);
    }
    std::vector<double> samplesUs;
    samplesUs.reserve(static_cast<size_t>(state.max_iterations));
    int value = 0;
    long failures = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool saved = store.SetInt("Coins", ++value);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(saved);
        failures += saved ? 0 : 1;
        samplesUs.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(samplesUs.begin(), samplesUs.end());
    const double p99 = Percentile(samplesUs, 0.99);
    state.counters["p50_us"] = Percentile(samplesUs, 0.50);
    state.counters["p99_us"] = p99;
    state.counters["max_us"] = samplesUs.empty() ? 0.0 : samplesUs.back();
    state.counters["target_p99_us"] = kTargetP99Us;
    state.counters["failures"] = static_cast<double>(failures);
    state.SetLabel(p99 <= kTargetP99Us ? "p99 <= 1 ms: met" : "p99 <= 1 ms: MISSED");
    store.Close();
    fs::remove_all(folder);
}

} // namespace

BENCHMARK(SetIntDurably)->Iterations(5000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
