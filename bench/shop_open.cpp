// The bead-shape shop in the real main scene, rendered offscreen at 720 x 1280: the shop is opened
// the way its button does (canvas, window, page 0) on every page in turn, closed in between, and
// the first frame after each open is measured: CPU time of the frame (update, layout, the tiles'
// spinning models, draw-list building and GL submission on the main thread) against the same
// frame with the shop closed. Target: opening costs at most 2 ms of frame time (median of the
// worst page, over the closed frame).
//
//   bench_shop_open [--rounds N]   (default 30 opens per page)

#include "OffscreenGame.h"
#include "economy/ShopManager.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kTargetOpenMs = 2.0;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 30;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N]\n", argv[0]);
            return 2;
        }
    }
    OffscreenGame game("beadloom_shop_bench");
    if (!game.Open()) {
        return 1;
    }
    int failures = 0;
    {
        beadloom::ShopManager* shop = nullptr;
        // 600 frames at least: the beads settle on the floor.
        game.StartMainScene(600, 900, [&](engine::Scene& main) {
            shop = main.FindObjectOfType<beadloom::ShopManager>();
            return shop != nullptr;
        });
        if (shop == nullptr) {
            std::fprintf(stderr, "the main scene has no shop\n");
            return 1;
        }
        engine::Canvas* canvas = shop->GetComponent<engine::Canvas>();
        const auto open = [&](int page) {
            canvas->SetEnabled(true);
            shop->OpenShop();
            shop->ShowPage(page);
        };
        const auto close = [&] {
            shop->OnCloseShop();
            canvas->SetEnabled(false);
        };
        const int pages = static_cast<int>(shop->Pages().size());
        double worst = 0.0;
        for (int page = 0; page < pages; ++page) {
            std::vector<double> closed;
            std::vector<double> first;
            std::vector<double> extra;
            int batches = 0;
            for (int r = 0; r < rounds; ++r) {
                closed.push_back(game.Frame());
                open(page);
                first.push_back(game.Frame());
                extra.push_back(first.back() - closed.back());
                batches = std::max(batches, game.Renderer().LastFrameStats().uiBatches);
                game.Frame();
                close();
                game.Frame();
            }
            const double m = Median(extra);
            std::printf("page %d: frame before the open %.2f ms, first frame after it %.2f ms CPU (medians); "
                        "opening +%.2f ms; %d UI draw calls open\n",
                        page, Median(closed), Median(first), m, batches);
            worst = std::max(worst, m);
        }
        std::printf(
            "opening the shop: +%.2f ms of frame time, median of the worst page (target %.1f ms) %s\n", worst,
            kTargetOpenMs, worst <= kTargetOpenMs ? "met" : "MISSED");
        failures += worst > kTargetOpenMs;
    }
    return failures == 0 ? 0 : 1;
}
