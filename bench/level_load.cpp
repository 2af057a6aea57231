// One level load as the level flow runs it: the preload and post-load raises (heard by the 625
// pixels), the dressing, the picture grid over 625 pixels, the hand-over of the colour list to the
// bead spawner and the palette builder (stand-ins that only read it), no beads. The level has 600
// paintable cells, every cell outside column 0. Target: <= 1 ms per load.
#include "core/EventsManager.h"
#include "core/GameData.h"
#include "level/ImageGenerator.h"
#include "level/ImagePixel.h"
#include "level/LevelLoader.h"
#include "level/XMLLoader.h"

#include "engine/Color.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes a one-level pack (levels and grid documents) with 600 paintable cells of eight colours.
std::filesystem::path WritePack() {
    const auto root =
        std::filesystem::temp_directory_path() / fmt::format("beadloom_level_load_{}", ::getpid());
    std::filesystem::create_directories(root / "XMLs");
    std::ofstream(root / "XMLs" / "levels.xml")
        << "<root><levels><level id=\"1\" image_id=\"bench\" col_name=\"shapes\" image_name=\"Bench\" "
           "background=\"bg_sky\" background_color=\"aabbcc\" pg_color=\"ff8800\"/></levels></root>";
    const char* colours[] = {"cc2233ff", "2233ccff", "22cc33ff", "ccaa22ff",
                             "aa22ccff", "22aaccff", "884422ff", "224488ff"};
    std::ofstream grid(root / "XMLs" / "gridscl.xml");
    grid << "<root><gridscl><grid id=\"bench\"><frames>";
    for (int row = 0; row < 25; ++row) {
        grid << "<fr r=\"";
        for (int column = 1; column < 25; ++column) {
            grid << ',' << colours[(row * 7 + column) % 8];
        }
        grid << "\"/>";
    }
    grid << "</frames></grid></gridscl></root>";
    return root;
}

void BM_LoadLevel(benchmark::State& state) {
    engine::Debug::SetQuiet(true);
    const std::filesystem::path oldRoot = engine::Resources::Root();
    const std::filesystem::path root = WritePack();
    engine::Resources::SetRoot(root);
    beadloom::EventsManager::ResetAllForTests();
    beadloom::GameData::ResetForTests();

    size_t paletteCells = 0;
    int tinted = 0;
    {
        engine::Scene scene("Bench");
        engine::GameObject& canvas = scene.CreateGameObject("PictureCanvas");
        auto& generator = scene.CreateGameObject("ImageGenerator").AddComponent<beadloom::ImageGenerator>();
        generator.CreatePixels(canvas.transform(), 1.0f);
        engine::GameObject& floor = scene.CreateGameObject("Floor");
        for (int i = 0; i < 24; ++i) {
            scene.CreateGameObject("Tile", &floor.transform());
        }
        auto& loader = scene.CreateGameObject("LevelLoader").AddComponent<beadloom::LevelLoader>();
        loader.imageGenerator = generator;
        loader.floor = floor;
        engine::Color floorColor;
        loader.tintFloorTile = [&](engine::GameObject&, const engine::Color& c) {
            floorColor = c;
            return true;
        };
        loader.spawnPellets = [&](std::vector<std::string>& colors, const auto&) {
            paletteCells = 0;
            for (const std::string& cell : colors) {
                paletteCells += cell.size() == 8 ? 1 : 0;
            }
        };
        loader.generateInputColors = [&](std::vector<std::string>& colors) {
            benchmark::DoNotOptimize(colors.data());
        };
        loader.Initialize();

        for (auto _ : state) {
            loader.LoadLevel(1);
            benchmark::DoNotOptimize(beadloom::GameData::usablePixelsInLevel);
        }
        tinted = loader.CurrentDressing().floorTilesTinted;
        state.counters["usable"] = beadloom::GameData::usablePixelsInLevel;
        state.counters["cells"] = static_cast<double>(paletteCells);
        state.counters["tiles"] = tinted;
        if (beadloom::GameData::usablePixelsInLevel != 600) {
            state.SkipWithError("the level did not build 600 paintable pixels");
        }
        scene.DestroyAllNow();
    }
    beadloom::XMLLoader::Clear();
    beadloom::EventsManager::ResetAllForTests();
    beadloom::GameData::ResetForTests();
    engine::Resources::SetRoot(oldRoot);
    std::filesystem::remove_all(root);
    state.SetLabel("target: <= 1 ms per load (600-cell level, no beads)");
}

} // namespace

BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
