// The runner: parses the command line, sets up storage and resources, starts the platform,
// loads the start-up scene and runs the frame loop until a stop condition or the window closes.

#include "RunnerOptions.h"

#include "collection/CollectionPrinter.h"
#include "core/RunStats.h"
#include "engine/Application.h"
#include "engine/DataFolder.h"
#include "engine/Debug.h"
#include "engine/PrefsStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "level/ContentCheck.h"
#include "scene/GameScenes.h"

#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

using beadloom::RunnerOptions;

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    const size_t k = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(k), values.end());
    return values[k];
}

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

struct RunRecord {
    long frames = 0;
    double simSeconds = 0.0;
    double wallSeconds = 0.0;
    std::vector<double> frameCpuMs;
    std::vector<double> physicsMs;
};

bool WriteReport(const RunnerOptions& o, const RunRecord& r) {
    nlohmann::json j;
    j["frames"] = r.frames;
    j["sim_seconds"] = r.simSeconds;
    j["wall_seconds"] = r.wallSeconds;
    j["frame_cpu_ms_p50"] = Percentile(r.frameCpuMs, 0.50);
    j["frame_cpu_ms_p99"] = Percentile(r.frameCpuMs, 0.99);
    j["physics_ms_p50"] = Percentile(r.physicsMs, 0.50);
    j["physics_ms_p99"] = Percentile(r.physicsMs, 0.99);
    j["warnings"] = engine::Debug::WarningCount();
    j["errors"] = engine::Debug::ErrorCount();
    j["peak_rss_mb"] = PeakRssMb();
    j["levels_won"] = beadloom::RunStats::levelsWon;
    j["pixels_painted"] = beadloom::RunStats::pixelsPainted;
    j["beads_sucked"] = beadloom::RunStats::beadsSucked;
    j["pictures_completed"] = beadloom::RunStats::picturesCompleted;
    const std::string text = j.dump(2) + "\n";
    if (*o.report == "-") {
        std::cout << text << std::flush;
        return true;
    }
    std::ofstream out(*o.report, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        engine::Debug::LogError("Could not write the report to \"{}\"", *o.report);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const beadloom::ParseResult parsed = beadloom::ParseRunnerOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "beadloom: %s\n%s", parsed.error.c_str(), beadloom::RunnerUsage());
        return 2;
    }
    const RunnerOptions& o = parsed.options;
    if (o.help) {
        std::fputs(beadloom::RunnerUsage(), stdout);
        return 0;
    }
    if (o.report && *o.report == "-") {
        // Standard output carries the report alone; log lines stay on standard error.
    }

    if (o.resources) {
        std::error_code ec;
        if (!std::filesystem::is_directory(*o.resources, ec)) {
            std::fprintf(stderr, "beadloom: --resources: \"%s\" is not a folder\n", o.resources->c_str());
            return 2;
        }
        engine::Resources::SetRoot(std::filesystem::absolute(*o.resources));
    }
    if (o.checkContent) {
        const int problems = beadloom::RunContentCheck(std::cout);
        return problems > 0 ? 1 : 0;
    }

    if (o.dataDir) {
        std::error_code ec;
        std::filesystem::create_directories(*o.dataDir, ec);
        if (!std::filesystem::is_directory(*o.dataDir, ec)) {
            std::fprintf(stderr, "beadloom: --data-dir: \"%s\" is not a folder and cannot be made\n",
                         o.dataDir->c_str());
            return 2;
        }
        engine::DataFolder::SetOverride(std::filesystem::absolute(*o.dataDir));
    }
    if (o.printCollection) {
        beadloom::PrintCollection(std::cout);
        return 0;
    }
    engine::PrefsStore::Main().Open(engine::DataFolder::File("prefs.sqlite3"));
    engine::Random::InitState(o.seed.value_or(static_cast<unsigned long long>(std::time(nullptr))));

    const bool headless = o.headless;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    if (!headless) {
        engine::WindowOptions wo;
        wo.offscreen = o.offscreen;
        std::string why;
        window = engine::Window::Create(wo, &why);
        if (!window) {
            std::fprintf(stderr, "beadloom: cannot start the display: %s\n(--headless runs without one)\n",
                         why.c_str());
            return 1;
        }
        renderer = std::make_unique<engine::GlRenderer>(window->Framebuffer());
        if (!renderer->IsReady()) {
            std::fprintf(stderr, "beadloom: the renderer could not be set up (see the log)\n");
            return 1;
        }
        engine::Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
    }
    // Headless and offscreen runs go as fast as they can on a fixed clock unless told otherwise.
    const bool fastClock = headless || o.offscreen;
    const bool useFixedDt = o.fixedDt.has_value() || fastClock;
    const double fixedDt = o.fixedDt.value_or(1.0 / 60.0);
    std::optional<long> frameLimit = o.frames;
    if (fastClock && !o.frames && !o.seconds && !o.levels) {
        frameLimit = 600; // a run without a display always ends
    }

    beadloom::SceneServices services;
    services.headless = headless;
    services.autoplay = o.autoplay;
    services.window = window.get();
    services.renderer = renderer.get();
    engine::SceneManager manager;
    beadloom::RegisterGameScenes(manager, services);
    manager.LoadScene(beadloom::kStartupSceneName);

    RunRecord record;
    const auto wallStart = std::chrono::steady_clock::now();
    auto last = wallStart;
    bool quit = false;
    double nextShot = o.screenshotEverySeconds.value_or(0.0);
    int shotIndex = 0;
    if (o.screenshotDir) {
        std::error_code ec;
        std::filesystem::create_directories(*o.screenshotDir, ec);
    }
    while (!quit) {
        if (window) {
            window->PumpEvents();
            if (window->QuitRequested()) {
                break;
            }
            engine::Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
        }
        double dt;
        if (useFixedDt) {
            dt = fixedDt;
        } else {
            const auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        const double cpu0 = ThreadCpuSeconds();
        const int64_t stepsBefore = engine::Time::FixedStepCount();
        manager.RunFrame(dt);
        record.frameCpuMs.push_back((ThreadCpuSeconds() - cpu0) * 1000.0);
        if (engine::Time::FixedStepCount() != stepsBefore && manager.Current() != nullptr) {
            if (const auto* world = manager.Current()->GetSystem<engine::PhysicsWorld>()) {
                record.physicsMs.push_back(world->LastStepMilliseconds());
            }
        }
        ++record.frames;
        if (renderer && o.screenshotEverySeconds && engine::Time::TimeSinceStart() + 1e-9 >= nextShot) {
            char name[64];
            std::snprintf(name, sizeof name, "shot_%04d.png", shotIndex++);
            renderer->SaveScreenshot(std::filesystem::path(*o.screenshotDir) / name);
            nextShot += *o.screenshotEverySeconds;
        }

        if (frameLimit && record.frames >= *frameLimit) {
            quit = true;
        }
        if (o.seconds && engine::Time::TimeSinceStart() + 1e-9 >= *o.seconds) {
            quit = true;
        }
        if (o.levels && beadloom::RunStats::levelsWon >= *o.levels) {
            quit = true;
        }
        if (engine::Application::QuitRequested()) {
            quit = true;
        }
        if (quit && renderer && o.screenshot) {
            renderer->SaveScreenshot(*o.screenshot); // the last frame, before it is swapped away
        }
        if (window) {
            window->SwapBuffers();
        }
    }
    record.simSeconds = engine::Time::TimeSinceStart();
    record.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    bool ok = true;
    if (o.report) {
        ok = WriteReport(o, record);
    }
    if (engine::Application::QuitRequested() && engine::Application::ExitCode() != 0) {
        std::fprintf(stderr, "beadloom: %s\n", engine::Application::QuitReason().c_str());
        return engine::Application::ExitCode();
    }
    return ok ? 0 : 1;
}
