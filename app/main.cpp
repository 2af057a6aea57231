// The runner: parses the command line, sets up storage and resources, starts the platform,
// loads the start-up scene and runs the frame loop until a stop condition or the window closes.

#include "RunnerOptions.h"

#include "collection/CollectionPrinter.h"
#include "core/PlayerData.h"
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
#include "engine/WallClock.h"
#include "engine/audio/AudioDevice.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/FrameTimeHistogram.h"
#include "engine/platform/Network.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "kit/AdStats.h"
#include "kit/KitServices.h"
#include "kit/KitState.h"
#include "kit/Tidewell.h"
#include "kit/local/LocalAdNetwork.h"
#include "level/ContentCheck.h"
#include "level/XMLLoader.h"
#include "scene/GameScenes.h"
#include "scene/PlayInvariants.h"

#include <malloc.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

namespace {

using beadloom::RunnerOptions;

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

// Blocks of 256 KiB and more (decoded pictures, the collection atlas's page copies) get their own
// mapping, returned to the system when freed. By default the allocator raises this threshold to
// the size of each large block freed, after which such blocks come from the heap, where the
// small long-lived allocations made between them keep the heap from shrinking: the resident
// memory then creeps up level after level. Fixing the threshold turns that adjustment off.
void KeepLargeBlocksMapped() {
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

struct RunRecord {
    long frames = 0;
    double simSeconds = 0.0;
    double wallSeconds = 0.0;
    // Fixed-size histograms: memory stays flat however long the run.
    engine::FrameTimeHistogram frameCpuMs;
    engine::FrameTimeHistogram physicsMs;
    size_t unsavedChanges = 0;
    int level = 0; // the saved current level at the end of the run
    int coins = 0; // the stored coin balance at the end of the run
};

bool WriteReport(const RunnerOptions& o, const RunRecord& r) {
    nlohmann::json j;
    j["frames"] = r.frames;
    j["sim_seconds"] = r.simSeconds;
    j["wall_seconds"] = r.wallSeconds;
    j["frame_cpu_ms_p50"] = r.frameCpuMs.Percentile(0.50);
    j["frame_cpu_ms_p99"] = r.frameCpuMs.Percentile(0.99);
    j["physics_ms_p50"] = r.physicsMs.Percentile(0.50);
    j["physics_ms_p99"] = r.physicsMs.Percentile(0.99);
    j["unsaved_changes"] = r.unsavedChanges;
    j["level"] = r.level;
    j["warnings"] = engine::Debug::WarningCount();
    j["errors"] = engine::Debug::ErrorCount();
    j["peak_rss_mb"] = PeakRssMb();
    j["levels_won"] = beadloom::RunStats::levelsWon;
    j["levels_abandoned"] = beadloom::RunStats::levelsAbandoned;
    j["pixels_painted"] = beadloom::RunStats::pixelsPainted;
    j["beads_sucked"] = beadloom::RunStats::beadsSucked;
    j["sounds_played"] = beadloom::RunStats::soundsPlayed;
    j["sounds_dropped"] = beadloom::RunStats::soundsDropped;
    j["haptics_played"] = beadloom::RunStats::hapticsPlayed;
    j["pictures_completed"] = beadloom::RunStats::picturesCompleted;
    j["collection_replays"] = beadloom::RunStats::collectionReplays;
    j["coins"] = r.coins;
    j["claims"] = beadloom::RunStats::claims;
    j["rewarded_claims"] = beadloom::RunStats::rewardedClaims;
    j["upgrades_bought"] = beadloom::RunStats::upgradesBought;
    j["upgrade_videos"] = beadloom::RunStats::upgradeVideos;
    j["shop_videos"] = beadloom::RunStats::shopVideos;
    j["boosters_used"] = beadloom::RunStats::boostersUsed;
    j["shop_unlocks"] = beadloom::RunStats::shopUnlocks;
    j["daily_claims"] = beadloom::RunStats::dailyClaims;
    j["coins_awarded"] = beadloom::RunStats::coinsAwarded;
    j["coins_spent"] = beadloom::RunStats::coinsSpent;
    j["ads_shown"] = Quillon::AdStats::shown.load();
    j["ad_rewards"] = Quillon::AdStats::rewards.load();
    j["ad_load_failures"] = Quillon::AdStats::loadFailures.load();
    // Every popup by name, shown or not, so the report's shape does not depend on the run.
    nlohmann::json popups = {{"rate", 0}, {"leaderboard", 0}, {"consent", 0}, {"connection", 0}};
    for (const auto& [name, times] : beadloom::RunStats::popupsShown) {
        popups[name] = times;
    }
    j["popups_shown"] = popups;
    const std::string text = j.dump(2) + "\n";
    if (*o.report == "-") {
        // Standard output carries the report alone: the log writes to standard error.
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
    KeepLargeBlocksMapped();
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
    long holder = 0;
    if (engine::DataFolder::AcquireLock(&holder) == engine::DataFolder::LockResult::HeldByAnother) {
        const std::string who = holder > 0 ? fmt::format(" (process {})", holder) : std::string();
        std::fprintf(stderr,
                     "beadloom: the data folder %s is in use by another copy of the game%s.\n"
                     "Close that copy first, or give this one its own folder with --data-dir.\n",
                     engine::DataFolder::Path().c_str(), who.c_str());
        return 4;
    }
    if (o.printCollection) {
        beadloom::PrintCollection(std::cout);
        return 0;
    }
    if (o.startLevel) {
        // Checked against the table here so a mistyped level is a clear error, not a silent wrap.
        if (beadloom::XMLLoader::LoadLevelsXML(beadloom::XMLLoader::LevelsDocumentName)) {
            const int count = beadloom::XMLLoader::ReturnNumberOfLevels();
            beadloom::XMLLoader::Clear();
            if (*o.startLevel > count) {
                std::fprintf(stderr, "beadloom: --level %d: the level table has %d levels\n", *o.startLevel,
                             count);
                return 2;
            }
        }
    }
    engine::PrefsStore& prefs = engine::PrefsStore::Main();
    prefs.Open(engine::DataFolder::File("prefs.sqlite3"));
    if (o.startLevel) {
        prefs.SetInt(beadloom::PlayerData::Key(beadloom::PlayerData::PLAYERDATA::Level), *o.startLevel);
    }
    engine::Network::SetOffline(o.offline);
    if (o.now) {
        engine::WallClock::StartAt(*o.now);
    }
    engine::Random::InitState(o.seed.value_or(static_cast<unsigned long long>(std::time(nullptr))));

    const bool headless = o.headless;
    if (headless) {
        // Nothing leaves a headless run: URLs the game opens are only logged.
        struct LoggingUrlOpener : engine::RecordingUrlOpener {
            bool Open(const std::string& url) override {
                engine::Debug::Log("Headless run: not opening {}", url);
                return RecordingUrlOpener::Open(url);
            }
        };
        engine::UrlOpener::SetBackend(std::make_shared<LoggingUrlOpener>());
    }
    if (headless || o.offscreen) {
        // Runs without a display (tests, screenshots) do not depend on the host's network: the
        // network is up unless --offline says otherwise.
        engine::Network::SetProbe([] { return engine::NetworkReachability::ReachableViaLocalAreaNetwork; });
    }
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
        engine::Screen::SetWindowSize(window->DrawableWidth(), window->DrawableHeight());
    }
    // Headless and offscreen runs go as fast as they can on a fixed clock unless told otherwise.
    const bool fastClock = headless || o.offscreen;
    const bool useFixedDt = o.fixedDt.has_value() || fastClock;
    const double fixedDt = o.fixedDt.value_or(1.0 / 60.0);
    std::optional<long> frameLimit = o.frames;
    if (fastClock && !o.frames && !o.seconds && !o.levels) {
        frameLimit = 600; // a run without a display always ends
    }

    // Headless runs mix into the loopback device (at a low rate: nobody listens), advanced with the
    // game's clock so sounds end in game time. Declared before the scenes so it outlives them.
    engine::AudioOptions audioOptions;
    audioOptions.loopbackOnly = headless;
    audioOptions.loopbackSampleRate = headless ? 22050 : 44100;
    const std::unique_ptr<engine::AudioDevice> audio = engine::AudioDevice::Open(audioOptions);
    const std::unique_ptr<engine::Haptics> haptics = engine::Haptics::Open(headless);

    beadloom::SceneServices services;
    services.headless = headless;
    services.audio = audio.get();
    services.haptics = haptics.get();
    services.autoplay = o.autoplay;
    services.adEarlyClose = o.adEarlyClose;
    services.monkey = o.monkey;
    services.devPanel = o.devPanel;
    services.window = window.get();
    services.renderer = renderer.get();
    // The publisher kit's ad network is the local one, seeded like the rest of the run.
    Quillon::LocalAdNetwork::Options adOptions;
    adOptions.fillRate = o.adFill;
    adOptions.loadLatencySeconds = o.adLatency;
    adOptions.seed = o.seed.value_or(1) ^ 0xADADADADull;
    if (headless || o.offscreen) {
        // These runs go faster than real time: a start that takes real time would seem, on the
        // game's clock, never to come (the kit warns after 30 s of game time).
        adOptions.initDelayMilliseconds = 0;
    }
    Quillon::KitServices::SetMediation(std::make_shared<Quillon::LocalAdNetwork>(adOptions));
    auto manager = std::make_unique<engine::SceneManager>();
    beadloom::RegisterGameScenes(*manager, services);
    Quillon::Tidewell::InstallAutomaticStart(*manager);
    manager->LoadScene(beadloom::kStartupSceneName);

    RunRecord record;
    engine::FramePacer pacer;
    bool screenshotsOk = true;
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
            if (!window->IsVisible()) {
                // Hidden or minimised: no frames, no rendering, next to no CPU. The game's clock
                // stands still; the first frame back is cut to Time::kMaxDeltaTime as usual.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                pacer.Reset();
                continue;
            }
            engine::Screen::SetWindowSize(window->DrawableWidth(), window->DrawableHeight());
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
        manager->RunFrame(dt);
        audio->Advance(dt);
        record.frameCpuMs.Add((ThreadCpuSeconds() - cpu0) * 1000.0);
        if (engine::Time::FixedStepCount() != stepsBefore && manager->Current() != nullptr) {
            if (const auto* world = manager->Current()->GetSystem<engine::PhysicsWorld>()) {
                record.physicsMs.Add(world->LastStepMilliseconds());
            }
        }
        ++record.frames;
        if (renderer && o.screenshotEverySeconds && engine::Time::TimeSinceStart() + 1e-9 >= nextShot) {
            char name[64];
            std::snprintf(name, sizeof name, "shot_%04d.png", shotIndex++);
            screenshotsOk =
                renderer->SaveScreenshot(std::filesystem::path(*o.screenshotDir) / name) && screenshotsOk;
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
            // The last frame, before it is swapped away.
            if (!renderer->SaveScreenshot(*o.screenshot)) {
                std::fprintf(stderr, "beadloom: could not write the screenshot \"%s\" (see the log)\n",
                             o.screenshot->c_str());
                screenshotsOk = false;
            }
        }
        if (window) {
            window->SwapBuffers();
            if (!useFixedDt) {
                pacer.Wait(engine::Time::TargetFrameRate(), window->VsyncEnabled());
            }
        }
    }
    record.simSeconds = engine::Time::TimeSinceStart();
    record.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    record.unsavedChanges = prefs.UnsavedCount();
    record.level = prefs.GetInt(beadloom::PlayerData::Key(beadloom::PlayerData::PLAYERDATA::Level),
                                beadloom::PlayerData::DefaultInt(beadloom::PlayerData::PLAYERDATA::Level));
    record.coins = prefs.GetInt(beadloom::PlayerData::Key(beadloom::PlayerData::PLAYERDATA::Coins),
                                beadloom::PlayerData::DefaultInt(beadloom::PlayerData::PLAYERDATA::Coins));

    if (std::string detail;
        o.monkey && !engine::Application::QuitRequested() && !beadloom::PlayInvariants::LogClean(&detail)) {
        // Nothing the random player does is meant to go wrong: any warning or error is a fault.
        beadloom::PlayInvariants::Broken("log", detail);
    }
    bool ok = screenshotsOk;
    if (o.report) {
        ok = WriteReport(o, record) && ok;
    }
    // The scenes go before the store closes: their last writes are part of the run. The kit's
    // workers (the ad network's start, a review) are joined before anything they use goes.
    manager.reset();
    Quillon::KitState::Reset();
    const size_t unsaved = prefs.UnsavedCount();
    const std::filesystem::path prefsFile = prefs.File();
    prefs.Close(); // folds the write-ahead journal into the file and removes it
    engine::DataFolder::ReleaseLock();
    if (unsaved > 0) {
        std::fprintf(stderr, "beadloom: %zu change(s) to the player's progress could not be saved to %s\n",
                     unsaved, prefsFile.c_str());
        if (headless) {
            ok = false;
        }
    }
    if (engine::Application::QuitRequested() && engine::Application::ExitCode() != 0) {
        std::fprintf(stderr, "beadloom: %s\n", engine::Application::QuitReason().c_str());
        return engine::Application::ExitCode();
    }
    return ok ? 0 : 1;
}
