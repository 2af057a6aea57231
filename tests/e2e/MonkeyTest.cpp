// The random player (--monkey) and its invariant checks in the real game, headless.

#include "scene/Monkey.h"
#include "collection/PlayerCollection.h"
#include "core/GameData.h"
#include "core/PlayerData.h"
#include "core/RunStats.h"
#include "economy/CoinsManager.h"
#include "economy/DailyCalendar.h"
#include "engine/Application.h"
#include "engine/PrefsStore.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/WallClock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "level/ImagePixel.h"
#include "scene/PlayInvariants.h"
#include "support/RealGameTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

using namespace beadloom;

namespace {

class MonkeyRun : public testing_support::RealGameTest {
protected:
    engine::Scene& Started() {
        SceneServices services = Headless();
        services.monkey = true;
        StartGame(services);
        return RunUntilMainSceneReady();
    }
    void RunFrames(int frames) {
        for (int i = 0; i < frames && !engine::Application::QuitRequested(); ++i) {
            manager->RunFrame(1.0 / 60.0);
        }
    }
    bool Logged(const std::string& text) const {
        for (const auto& r : log->Records()) {
            if (r.level == engine::LogLevel::Error && r.message.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

} // namespace

// Seeded random play: gestures go in, nothing it does breaks an invariant, the log stays clean.
TEST_F(MonkeyRun, PlaysWithoutBreakingAnInvariant) {
    engine::Scene& main = Started();
    const Monkey* monkey = main.FindObjectOfType<Monkey>();
    const PlayInvariants* checks = main.FindObjectOfType<PlayInvariants>();
    ASSERT_NE(monkey, nullptr);
    ASSERT_NE(checks, nullptr);
    RunFrames(60 * 60);
    EXPECT_FALSE(engine::Application::QuitRequested()) << engine::Application::QuitReason();
    EXPECT_GT(monkey->Gestures(), 20);
    EXPECT_GT(checks->Checks(), 3000);
    std::string detail;
    EXPECT_TRUE(PlayInvariants::LogClean(&detail)) << detail;
}

// Changes around the game: window resizes, none without a window to resize (headless,
// offscreen), with one now and then, of every kind of size, a very small or huge size left for a
// usual portrait one next; and jumps of the calendar's clock, which it logs and which add up.
TEST_F(MonkeyRun, ResizesAWindowOnlyWhenItHasOneAndJumpsTheCalendarClock) {
    const auto start = std::chrono::system_clock::now();
    engine::WallClock::Set(start);
    engine::Scene& main = Started();
    Monkey* monkey = main.FindObjectOfType<Monkey>();
    ASSERT_NE(monkey, nullptr);
    EXPECT_FALSE(monkey->resizeWindow);
    RunFrames(600);
    EXPECT_EQ(monkey->Resizes(), 0);

    int tiny = 0, single = 0, portrait = 0, landscape = 0, huge = 0;
    for (int i = 0; i < 400; ++i) {
        const glm::ivec2 s = monkey->RandomWindowSize();
        ASSERT_GE(std::min(s.x, s.y), 1);
        ASSERT_LE(std::max(s.x, s.y), 4096);
        tiny += std::max(s.x, s.y) < 64 ? 1 : 0;
        single += s == glm::ivec2(1, 1) ? 1 : 0;
        portrait += s.y > s.x * 6 / 5 && s.x >= 200 ? 1 : 0;
        landscape += s.x > s.y * 6 / 5 && s.y >= 200 ? 1 : 0;
        huge += std::min(s.x, s.y) >= 2000 ? 1 : 0;
    }
    EXPECT_GT(tiny, 0);
    EXPECT_GT(single, 0);
    EXPECT_GT(portrait, 0);
    EXPECT_GT(landscape, 0);
    EXPECT_GT(huge, 0);

    std::vector<glm::ivec2> asked;
    monkey->resizeWindow = [&](int w, int h) { asked.emplace_back(w, h); };
    RunFrames(60 * 60 * 4);
    ASSERT_FALSE(engine::Application::QuitRequested()) << engine::Application::QuitReason();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(monkey->Resizes(), static_cast<long>(asked.size()));
    // The clock: the logged jumps add up to how far it is from the start, give or take the real
    // time the run took (it runs on after a jump).
    EXPECT_GT(monkey->ClockJumps(), 1);
    long long hours = 0;
    int jumps = 0;
    for (const auto& r : log->Records()) {
        const size_t at = r.message.find("moves the calendar's clock by ");
        if (at != std::string::npos) {
            hours += std::stoll(r.message.substr(at + 30));
            ++jumps;
        }
    }
    EXPECT_EQ(jumps, monkey->ClockJumps());
    const auto off = engine::WallClock::Now() - start - std::chrono::hours(hours);
    EXPECT_GE(off, std::chrono::seconds(0));
    EXPECT_LT(off, std::chrono::system_clock::now() - start + std::chrono::seconds(1));
    for (size_t i = 0; i + 1 < asked.size(); ++i) {
        const glm::ivec2 s = asked[i];
        if (std::min(s.x, s.y) < 100 || std::max(s.x, s.y) >= 2000) {
            const glm::ivec2 next = asked[i + 1];
            EXPECT_TRUE(next.y > next.x && next.x >= 360 && next.x <= 1080)
                << s.x << "x" << s.y << " then " << next.x << "x" << next.y;
        }
    }
}

// Each invariant, broken behind the game's back, stops the run with exit code 5 and an error
// naming it.
struct Breach {
    const char* name;
    std::function<void(engine::Scene&, engine::SceneManager&)> breakIt;
};

class MonkeyBreach : public MonkeyRun, public testing::WithParamInterface<int> {};

const std::vector<Breach>& Breaches() {
    static const std::vector<Breach> cases = {
        {"coins",
         [](engine::Scene&, engine::SceneManager&) {
             engine::PrefsStore::Main().DeleteKey("PendingCoins");
             engine::PrefsStore::Main().SetInt("Coins", engine::PrefsStore::Main().GetInt("Coins", 0) + 7);
         }},
        {"coins", [](engine::Scene&, engine::SceneManager&) { RunStats::coinsAwarded += 3; }},
        {"level", [](engine::Scene&,
                     engine::SceneManager&) { GameData::currentLevel = GameData::numberOfLevels + 1; }},
        {"level",
         [](engine::Scene&, engine::SceneManager& manager) {
             // One past the end is how a won last level is stored (it reads as 1): not a breach.
             engine::PrefsStore::Main().SetInt("Level", GameData::numberOfLevels + 1);
             manager.RunFrame(1.0 / 60.0);
             ASSERT_FALSE(engine::Application::QuitRequested()) << engine::Application::QuitReason();
             engine::PrefsStore::Main().SetInt("Level", GameData::numberOfLevels + 2);
         }},
        {"claims",
         [](engine::Scene&, engine::SceneManager&) {
             CoinsManager::OnAwardCoins.Raise(100, 1.0f, false, true);
             CoinsManager::OnAwardCoins.Raise(100, 1.0f, false, true);
         }},
        {"daily",
         [](engine::Scene&, engine::SceneManager& manager) {
             // A day paid with its claim stored is fine; a second one on the same local date is not.
             const auto claim = [](int days, std::chrono::seconds later) {
                 const auto now = engine::WallClock::Now() + later;
                 const auto seconds =
                     std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
                 engine::PrefsStore::Main().SetString(PlayerData::Keys::DailyRewards,
                                                      DailyCalendar::Format({days, seconds}));
                 ++RunStats::dailyClaims;
             };
             engine::WallClock::Set(*engine::WallClock::ParseIso8601("2026-12-24T10:00"));
             claim(1, std::chrono::seconds(0));
             manager.RunFrame(1.0 / 60.0);
             ASSERT_FALSE(engine::Application::QuitRequested()) << engine::Application::QuitReason();
             claim(2, std::chrono::seconds(60));
         }},
        {"painted",
         [](engine::Scene&, engine::SceneManager& manager) {
             ASSERT_FALSE(GameData::unpaintedPixelsGenerated.empty());
             ImagePixel* pixel = GameData::unpaintedPixelsGenerated.front();
             pixel->PaintPixel();
             manager.RunFrame(1.0 / 60.0);
             ASSERT_FALSE(engine::Application::QuitRequested()) << engine::Application::QuitReason();
             pixel->SetPixel(pixel->ColorRaw()); // repainted blank mid-level
         }},
        {"completions",
         [](engine::Scene& main, engine::SceneManager& manager) {
             auto collection = main.FindObjectOfType<PlayInvariants>()->collection;
             ASSERT_NE(collection, nullptr);
             ASSERT_FALSE(collection->Categories().empty());
             auto& picture = collection->Categories()[0].collectionData.at(0);
             picture.isCompleted = true;
             manager.RunFrame(1.0 / 60.0);
             ASSERT_FALSE(engine::Application::QuitRequested()) << engine::Application::QuitReason();
             picture.isCompleted = false;
         }},
        {"layout",
         [](engine::Scene& main, engine::SceneManager&) {
             // A layout that computes a position out of nothing, seen once the screen changes size.
             engine::Canvas* shown = nullptr;
             for (engine::Canvas* c : main.FindObjectsOfType<engine::Canvas>()) {
                 if (c->IsRoot() && c->IsOverlay() && c->IsVisibleInTree() &&
                     c->transform().ChildCount() > 0) {
                     shown = c;
                     break;
                 }
             }
             ASSERT_NE(shown, nullptr);
             engine::RectTransform::Of(shown->transform().GetChild(0)->gameObject())
                 .SetAnchoredPosition({std::nanf(""), 0.0f});
             engine::Screen::SetSize(540, 960);
         }},
    };
    return cases;
}

TEST_P(MonkeyBreach, StopsTheRunNamingTheInvariant) {
    const Breach& c = Breaches()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    engine::Scene& main = Started();
    RunFrames(30);
    ASSERT_FALSE(engine::Application::QuitRequested()) << engine::Application::QuitReason();
    c.breakIt(main, *manager);
    RunFrames(2);
    EXPECT_TRUE(engine::Application::QuitRequested());
    EXPECT_EQ(engine::Application::ExitCode(), 5);
    EXPECT_TRUE(Logged(std::string("Invariant broken: ") + c.name)) << engine::Application::QuitReason();
}

INSTANTIATE_TEST_SUITE_P(Invariants, MonkeyBreach, testing::Range(0, 9));
