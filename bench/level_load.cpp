// One level load as the level flow runs it: the preload and post-load raises (heard by the 625
// pixels), the dressing (finished picture, name tag, background, progress bar, 24 floor tiles),
// the picture grid over 625 pixels with their UI images, the hand-over of the colour list to the
// bead spawner and the palette builder (stand-ins that only read it), no beads. The level has 600
// paintable cells, every cell outside column 0. Target: <= 1 ms per load.
//
// Pictures come through the shared asset cache, so a load after the first finds them decoded;
// BM_DecodePicture gives what the first load of a shipped 500 x 500 picture adds once.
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
#include "engine/render/AssetCache.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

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
    // A shipped picture stands in for the level's finished picture, outline and background.
    const std::filesystem::path picture =
        std::filesystem::path(BEADLOOM_ASSETS_DIR) / "ImagesCL" / "alien.png";
    for (const char* file : {"ImagesCL/bench.png", "ImagesOL/bench.png", "Sprites/bg_sky.png"}) {
        std::filesystem::create_directories((root / file).parent_path());
        std::error_code ec;
        std::filesystem::copy_file(picture, root / file, std::filesystem::copy_options::overwrite_existing,
                                   ec);
    }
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
        canvas.AddComponent<engine::Canvas>().renderMode = engine::Canvas::RenderMode::WorldSpace;
        auto& generator = scene.CreateGameObject("ImageGenerator").AddComponent<beadloom::ImageGenerator>();
        generator.CreatePixels(canvas.transform(), 40.0f);
        generator.backgroundImage =
            &scene.CreateGameObject("Picture", &canvas.transform()).AddComponent<engine::Image>();
        generator.outlineImage =
            &scene.CreateGameObject("Outline", &canvas.transform()).AddComponent<engine::Image>();
        engine::GameObject& floor = scene.CreateGameObject("Floor");
        for (int i = 0; i < 24; ++i) {
            scene.CreateGameObject("Tile", &floor.transform()).AddComponent<engine::MeshRenderer>();
        }
        auto& loader = scene.CreateGameObject("LevelLoader").AddComponent<beadloom::LevelLoader>();
        loader.imageGenerator = generator;
        loader.floor = floor;
        engine::GameObject& screen = scene.CreateGameObject("Screen");
        screen.AddComponent<engine::Canvas>();
        loader.highResColoredImage =
            &scene.CreateGameObject("HighRes", &screen.transform()).AddComponent<engine::Image>();
        loader.imageNameTagText =
            &scene.CreateGameObject("NameTag", &screen.transform()).AddComponent<engine::Text>();
        loader.background =
            &scene.CreateGameObject("Background", &screen.transform()).AddComponent<engine::Image>();
        loader.progressBarImage =
            &scene.CreateGameObject("Progress", &screen.transform()).AddComponent<engine::Image>();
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
        if (!loader.highResColoredImage->sprite.HasTexture()) {
            state.SkipWithError("the finished picture did not load");
        }
        state.counters["usable"] = beadloom::GameData::usablePixelsInLevel;
        state.counters["cells"] = static_cast<double>(paletteCells);
        state.counters["tiles"] = tinted;
        if (beadloom::GameData::usablePixelsInLevel != 600) {
            state.SkipWithError("the level did not build 600 paintable pixels");
        }
        scene.DestroyAllNow();
    }
    beadloom::XMLLoader::Clear();
    engine::AssetCache::Clear();
    beadloom::EventsManager::ResetAllForTests();
    beadloom::GameData::ResetForTests();
    engine::Resources::SetRoot(oldRoot);
    std::filesystem::remove_all(root);
    state.SetLabel("target: <= 1 ms per load (600-cell level, no beads)");
}

// The once-per-picture cost the cache hides: decoding a shipped 500 x 500 finished picture.
void BM_DecodePicture(benchmark::State& state) {
    engine::Debug::SetQuiet(true);
    const std::filesystem::path oldRoot = engine::Resources::Root();
    engine::Resources::SetRoot(BEADLOOM_ASSETS_DIR);
    for (auto _ : state) {
        auto texture = engine::Texture::Load("ImagesCL/alien");
        if (!texture) {
            state.SkipWithError("assets/ImagesCL/alien.png did not load");
            break;
        }
        benchmark::DoNotOptimize(texture.get());
    }
    engine::Resources::SetRoot(oldRoot);
    state.SetLabel("paid once per picture by the first load that shows it");
}

} // namespace

BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodePicture)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
