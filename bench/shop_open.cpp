// The bead-shape shop in the real main scene, rendered offscreen at 720 x 1280: the shop is opened
// the way its button does (canvas, window, page 0) on every page in turn, closed in between, and
// the first frame after each open is measured: CPU time of the frame (update, layout, the tiles'
// spinning models, draw-list building and GL submission on the main thread) against the same
// frame with the shop closed. Target: opening costs at most 2 ms of frame time (median of the
// worst page, over the closed frame).
//
//   bench_shop_open [--rounds N]   (default 30 opens per page)

#include "economy/ShopManager.h"
#include "engine/DataFolder.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/ui/Canvas.h"
#include "scene/GameScenes.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kTargetOpenMs = 2.0;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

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
    engine::Debug::SetQuiet(true);
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("beadloom_shop_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    engine::DataFolder::SetOverride(data);
    engine::Resources::SetRoot(BEADLOOM_ASSETS_DIR);

    engine::WindowOptions wo;
    wo.offscreen = true;
    std::string why;
    auto window = engine::Window::Create(wo, &why);
    if (!window) {
        std::fprintf(stderr, "no offscreen window: %s\n", why.c_str());
        return 1;
    }
    engine::GlRenderer renderer(window->Framebuffer());
    if (!renderer.IsReady()) {
        std::fprintf(stderr, "no renderer\n");
        return 1;
    }
    engine::Screen::SetWindowSize(window->DrawableWidth(), window->DrawableHeight());

    beadloom::SceneServices services;
    services.window = window.get();
    services.renderer = &renderer;
    int failures = 0;
    {
        engine::SceneManager manager;
        beadloom::RegisterGameScenes(manager, services);
        manager.LoadScene(beadloom::kStartupSceneName);
        beadloom::ShopManager* shop = nullptr;
        for (int f = 0; f < 900 && (shop == nullptr || f < 600); ++f) { // the beads settle
            manager.RunFrame(1.0 / 60.0);
            window->SwapBuffers();
            if (shop == nullptr && manager.Current() != nullptr &&
                manager.Current()->Name() == beadloom::kMainSceneName) {
                shop = manager.Current()->FindObjectOfType<beadloom::ShopManager>();
            }
        }
        if (shop == nullptr) {
            std::fprintf(stderr, "the main scene has no shop\n");
            return 1;
        }
        engine::Canvas* canvas = shop->GetComponent<engine::Canvas>();
        const auto frame = [&] {
            const double t0 = ThreadCpuMs();
            manager.RunFrame(1.0 / 60.0);
            const double ms = ThreadCpuMs() - t0;
            window->SwapBuffers();
            return ms;
        };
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
                closed.push_back(frame());
                open(page);
                first.push_back(frame());
                extra.push_back(first.back() - closed.back());
                batches = std::max(batches, renderer.LastFrameStats().uiBatches);
                frame();
                close();
                frame();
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
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return failures == 0 ? 0 : 1;
}
