// The collection browser in the real main scene, rendered offscreen at 720 x 1280: the browser is
// opened on every category's page in turn (closed in between), and the first frame after each
// open is measured: CPU time of the frame (update, layout, draw-list building and GL submission
// on the main thread) and its draw calls, of which the UI part is the browser's page.
// Targets: first frame after an open <= 5 ms CPU; <= 30 draw calls per page.
//
// The save file marks every other picture completed, so each page shows both looks (colour
// pictures fading in over their placeholders, and placeholders).
//
//   bench_collection_browser [--rounds N] [--screenshots DIR]
//   (default 20 opens per page; the first open of all, with the warm-up, is printed on its own;
//   --screenshots writes DIR/page<N>.png, each page once its tiles have faded in)

#include "OffscreenGame.h"
#include "collection/PlayerCollection.h"
#include "collection/SaveSystem.h"
#include "collection/ShippedCollection.h"
#include "engine/Scene.h"
#include "engine/render/AssetCache.h"
#include "engine/ui/SwipeMenu.h"
#include "scene/CollectionEntry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kTargetFirstFrameMs = 5.0;
constexpr int kTargetDrawCalls = 30;

} // namespace

int main(int argc, char** argv) {
    int rounds = 20;
    std::filesystem::path screenshots;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--screenshots" && i + 1 < argc) {
            screenshots = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--screenshots DIR]\n", argv[0]);
            return 2;
        }
    }
    OffscreenGame game("beadloom_browser_bench");
    {
        beadloom::PlayerCollection saved;
        saved.LoadCollection(beadloom::ShippedCollection::Build());
        int k = 0;
        for (beadloom::CategoriesData& category : saved.Categories()) {
            for (beadloom::CollectionImageData& picture : category.collectionData) {
                picture.isCompleted = (k++ % 2) == 0;
            }
        }
        if (!beadloom::SaveSystem::SaveProgress(saved)) {
            std::fprintf(stderr, "could not write the save file in %s\n", game.DataFolder().string().c_str());
            return 1;
        }
        engine::AssetCache::Clear();
    }

    if (!game.Open()) {
        return 1;
    }
    int failures = 0;
    {
        beadloom::CollectionEntry* entry = nullptr;
        engine::SwipeMenu* menu = nullptr;
        game.StartMainScene(120, 600, [&](engine::Scene& main) {
            entry = main.FindObjectOfType<beadloom::CollectionEntry>();
            menu = main.FindObjectOfType<engine::SwipeMenu>(true);
            return entry != nullptr;
        });
        if (entry == nullptr || menu == nullptr) {
            std::fprintf(stderr, "the main scene has no collection browser\n");
            return 1;
        }
        engine::GlRenderer& renderer = game.Renderer();
        // The very first open warms every page up behind the cover.
        entry->Open();
        const double coldMs = game.Frame();
        const int coldCalls = renderer.LastFrameStats().drawCalls;
        for (int f = 0; f < 120; ++f) {
            game.Frame();
        }
        entry->Close();
        game.Frame();
        std::printf("first open of all (warm-up behind the cover): %.2f ms CPU, %d draw calls\n", coldMs,
                    coldCalls);

        const int pages = menu->PageCount();
        double worstMs = 0.0;
        int worstCalls = 0;
        int worstUi = 0;
        for (int page = 1; page <= pages; ++page) {
            std::vector<double> ms;
            int calls = 0;
            int ui = 0;
            for (int r = 0; r < rounds; ++r) {
                menu->GoToPage(page, false);
                entry->Open();
                ms.push_back(game.Frame());
                calls = std::max(calls, renderer.LastFrameStats().drawCalls);
                ui = std::max(ui, renderer.LastFrameStats().uiBatches);
                game.Frame();
                calls = std::max(calls, renderer.LastFrameStats().drawCalls);
                entry->Close();
                game.Frame();
            }
            std::sort(ms.begin(), ms.end());
            const double median = ms[ms.size() / 2];
            const double worst = ms.back();
            if (!screenshots.empty()) {
                menu->GoToPage(page, false);
                entry->Open();
                for (int f = 0; f < 90; ++f) {
                    game.Frame();
                }
                std::filesystem::create_directories(screenshots);
                renderer.SaveScreenshot(screenshots / ("page" + std::to_string(page) + ".png"));
                entry->Close();
                game.Frame();
            }
            std::printf("page %d: first frame median %.2f ms, worst %.2f ms CPU; %d draw calls (%d UI)\n",
                        page, median, worst, calls, ui);
            worstMs = std::max(worstMs, median);
            worstCalls = std::max(worstCalls, calls);
            worstUi = std::max(worstUi, ui);
        }
        std::printf("first frame after an open: %.2f ms CPU, median of the worst page (target %.1f ms) %s\n",
                    worstMs, kTargetFirstFrameMs, worstMs <= kTargetFirstFrameMs ? "met" : "MISSED");
        std::printf("draw calls per page: %d, %d of them the UI (target %d) %s\n", worstCalls, worstUi,
                    kTargetDrawCalls, worstCalls <= kTargetDrawCalls ? "met" : "MISSED");
        failures += worstMs > kTargetFirstFrameMs;
        failures += worstCalls > kTargetDrawCalls;
    }
    return failures == 0 ? 0 : 1;
}
