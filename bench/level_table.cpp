// Building the level table from the shipped level and grid documents, as the game does once at
// start-up before the first level loads. Target: <= 10 ms per build.
#include "level/LevelsSO.h"
#include "level/XMLLoader.h"

#include "engine/Debug.h"
#include "engine/Resources.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void BM_BuildLevelTable(benchmark::State& state) {
    engine::Debug::SetQuiet(true);
    engine::Resources::SetRoot(BEADLOOM_ASSETS_DIR);
    if (!std::filesystem::exists(std::filesystem::path(BEADLOOM_ASSETS_DIR) / "XMLs" / "levels.xml")) {
        state.SkipWithError("assets/XMLs/levels.xml not found");
        return;
    }
    size_t levels = 0;
    size_t cells = 0;
    for (auto _ : state) {
        beadloom::LevelsSO table;
        table.LoadLevels(); // reads and parses both documents, then builds every record
        levels = table.Levels().size();
        cells = 0;
        for (const auto& level : table.Levels()) {
            cells += level.LevelColorGrid().size();
        }
        benchmark::DoNotOptimize(table);
    }
    beadloom::XMLLoader::Clear();
    state.counters["levels"] = static_cast<double>(levels);
    state.counters["cells"] = static_cast<double>(cells);
    state.SetLabel("target: <= 10 ms per build");
}

} // namespace

BENCHMARK(BM_BuildLevelTable)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
