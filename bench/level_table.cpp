// Building the level table from the shipped level and grid documents, as the game does once at
// start-up before the first level loads. Target: <= 10 ms per build.
#include "level/LevelsSO.h"
#include "level/XMLLoader.h"

#include "engine/Debug.h"
#include "engine/Resources.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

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

// A generated table of state.range(0) levels, each with a picture of its own, written to a
// temporary resource folder: building must grow linearly with the level count.
void BM_BuildLargeLevelTable(benchmark::State& state) {
    engine::Debug::SetQuiet(true);
    const auto count = static_cast<int>(state.range(0));
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("beadloom_bench_table_" + std::to_string(count));
    std::filesystem::create_directories(root / "XMLs");
    {
        std::string row = ",";
        for (int c = 1; c < 25; ++c) {
            row += c % 3 == 0 ? "ffffff00" : "4a90e2ff";
            row += c < 24 ? "," : "";
        }
        std::ofstream levels(root / "XMLs" / "levels.xml");
        std::ofstream grids(root / "XMLs" / "gridscl.xml");
        levels << "<root><levels>\n";
        grids << "<root><gridscl>\n";
        for (int n = 1; n <= count; ++n) {
            levels << "<level id=\"" << n << "\" image_id=\"p" << n
                   << "\" col_name=\"c\" image_name=\"P\" background=\"BgSky\" background_color=\"b4cae4\" "
                      "pg_color=\"4a90e2\"/>\n";
            grids << "<grid id=\"p" << n << "\"><frames>";
            for (int r = 0; r < 25; ++r) {
                grids << "<fr row=\"" << row << "\"/>";
            }
            grids << "</frames></grid>\n";
        }
        levels << "</levels></root>\n";
        grids << "</gridscl></root>\n";
    }
    engine::Resources::SetRoot(root);
    size_t levels = 0;
    for (auto _ : state) {
        beadloom::LevelsSO table;
        table.LoadLevels();
        levels = table.Levels().size();
        benchmark::DoNotOptimize(table);
    }
    beadloom::XMLLoader::Clear();
    std::filesystem::remove_all(root);
    state.counters["levels"] = static_cast<double>(levels);
    state.SetLabel(count == 8000 ? "target: 8,000 levels <= 50 ms per build" : "grows linearly");
}

} // namespace

BENCHMARK(BM_BuildLevelTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLargeLevelTable)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
