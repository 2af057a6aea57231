// The built-in player plays the shipped levels 1 to 3 in the real main scene, headless, from a
// fresh data folder.

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/RunStats.h"
#include "engine/PrefsStore.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/physics/Physics.h"
#include "engine/render/AssetCache.h"
#include "level/ImageGenerator.h"
#include "level/ImagePixel.h"
#include "level/XMLLoader.h"
#include "scene/AutoPlayer.h"
#include "scene/CollectionEntry.h"
#include "scene/GameScenes.h"
#include "support/RealGameTest.h"

#include <vector>

using namespace beadloom;

namespace {

class AutoPlay : public testing_support::RealGameTest {
protected:
    // Counts LevelWon and checks, at each win, that every paintable pixel was painted.
    struct Watcher {
        int wins = 0;
        int unpaintedAtWin = 0;
        engine::Scene* scene = nullptr;
        void LevelWon() {
            ++wins;
            if (auto* generator = scene->FindObjectOfType<ImageGenerator>()) {
                for (const auto& h : generator->imagePixels) {
                    const ImagePixel* px = h.Get();
                    if (px != nullptr && px->IsPaintable() && !px->Painted()) {
                        ++unpaintedAtWin;
                    }
                }
            }
        }
    };

    // Checks, at each replay's load, that its picture starts blank.
    struct ReplayWatcher {
        int replays = 0;
        int paintedAtLoad = 0;
        void LevelPostLoad() {
            if (GameData::levelLoadedFromImage) {
                ++replays;
                paintedAtLoad += GameData::usablePixelsInLevel -
                                 static_cast<int>(GameData::unpaintedPixelsGenerated.size());
            }
        }
    };
};

} // namespace

TEST_F(AutoPlay, WinsTheFirstThreeLevelsFromAFreshStart) {
    StartGame(Headless(/*autoplay=*/true));

    Watcher watcher;
    // Subscribed after the scene's own listeners, so the pixels have all been painted when it runs.
    bool subscribed = false;
    const double limit = 600.0; // game seconds
    while (RunStats::levelsWon < 3 && engine::Time::TimeSinceStart() < limit) {
        manager->RunFrame(1.0 / 60.0);
        if (!subscribed && InMainScene()) {
            watcher.scene = manager->Current();
            EventsManager::LevelWonEvent.Subscribe(&watcher, &Watcher::LevelWon);
            subscribed = true;
        }
    }
    EventsManager::LevelWonEvent.Unsubscribe(&watcher, &Watcher::LevelWon);
    EXPECT_EQ(RunStats::levelsWon, 3) << "after " << engine::Time::TimeSinceStart() << " s";
    EXPECT_EQ(watcher.wins, 3) << "LevelWon once per level";
    EXPECT_EQ(watcher.unpaintedAtWin, 0);
    EXPECT_EQ(engine::PrefsStore::Main().GetInt("Level", 0), 4);
    // A fresh start has no collection save file yet: that one warning, and nothing else.
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Save file not found in "));
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
    for (const auto& r : log->Records()) {
        if (r.level != engine::LogLevel::Info && !r.message.starts_with("Save file not found in ")) {
            ADD_FAILURE() << r.message;
        }
    }
}

// With a visit after every win, the player goes home, opens the browser with the start screen's
// collection button, swipes, replays a completed picture from its tile, takes the win screen's
// collection claim and closes the browser it brings back: the endless
// levels go on where they were, and nothing is logged beyond the fresh start's warning.
TEST_F(AutoPlay, VisitsTheCollectionAndReplaysAPictureWithoutLosingTheEndlessLevel) {
    StartGame(Headless(/*autoplay=*/true));

    ReplayWatcher replays;
    EventsManager::LevelPostLoadEvent.Subscribe(&replays, &ReplayWatcher::LevelPostLoad);
    AutoPlayer* player = nullptr;
    const double limit = 900.0; // game seconds
    while ((RunStats::collectionReplays < 2 || GameData::levelLoadedFromImage) &&
           engine::Time::TimeSinceStart() < limit) {
        manager->RunFrame(1.0 / 60.0);
        if (player == nullptr && InMainScene()) {
            player = manager->Current()->FindObjectOfType<AutoPlayer>();
            ASSERT_NE(player, nullptr);
            player->collectionChance = 1.0f;
        }
    }
    EventsManager::LevelPostLoadEvent.Unsubscribe(&replays, &ReplayWatcher::LevelPostLoad);
    EXPECT_EQ(replays.paintedAtLoad, 0) << "over " << replays.replays << " replays";
    ASSERT_EQ(RunStats::collectionReplays, 2) << "after " << engine::Time::TimeSinceStart() << " s";
    const auto* entry = manager->Current()->FindObjectOfType<CollectionEntry>();
    ASSERT_NE(entry, nullptr);
    EXPECT_GE(entry->Opens(), 4) << "opened by its button, and again by each replay's win";
    EXPECT_FALSE(entry->IsOpen());
    // Two endless wins (each followed by a replay): the third endless level is the one loaded.
    EXPECT_EQ(RunStats::levelsWon, 4);
    EXPECT_EQ(GameData::currentLevel, 3);
    EXPECT_EQ(engine::PrefsStore::Main().GetInt("Level", 0), 3);
    EXPECT_GE(RunStats::picturesCompleted, 2);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
    for (const auto& r : log->Records()) {
        if (r.level != engine::LogLevel::Info && !r.message.starts_with("Save file not found in ")) {
            ADD_FAILURE() << r.message;
        }
    }
}
