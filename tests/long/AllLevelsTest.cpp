// The built-in player plays every shipped level once, in order, in the real main scene, headless,
// from a fresh data folder. Slow (about 20 s in a release build for the 46 levels of today):
// labelled "long" so CI can give it its own time budget (ctest -L long / -LE long).

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/RunStats.h"
#include "support/RealGameTest.h"

#include <algorithm>
#include <set>

using namespace beadloom;

namespace {

class AllLevels : public testing_support::RealGameTest {
protected:
    struct Watcher {
        std::set<int> won;
        int wins = 0;
        // Endless levels only: the player's replays from the collection are counted apart.
        void LevelWon() {
            if (GameData::levelLoadedFromImage) {
                return;
            }
            won.insert(GameData::currentLevel);
            ++wins;
        }
    };
};

} // namespace

TEST_F(AllLevels, TheBuiltInPlayerWinsEveryShippedLevel) {
    StartGame(Headless(/*autoplay=*/true));

    Watcher watcher;
    bool subscribed = false;
    int levels = 0;
    while (true) {
        manager->RunFrame(1.0 / 60.0);
        if (!subscribed && InMainScene()) {
            EventsManager::LevelWonEvent.Subscribe(&watcher, &Watcher::LevelWon);
            subscribed = true;
        }
        levels = GameData::numberOfLevels;
        const bool done = levels > 0 && watcher.wins + RunStats::levelsAbandoned >= levels;
        // A level takes the player well under five minutes of game time.
        if (done || engine::Time::TimeSinceStart() > 300.0 * std::max(levels, 1)) {
            break;
        }
    }
    EventsManager::LevelWonEvent.Unsubscribe(&watcher, &Watcher::LevelWon);
    ASSERT_GT(levels, 0);
    EXPECT_EQ(RunStats::levelsAbandoned, 0);
    EXPECT_EQ(RunStats::levelsWon, levels + RunStats::collectionReplays)
        << "after " << engine::Time::TimeSinceStart() << " s";
    EXPECT_EQ(static_cast<int>(watcher.won.size()), levels) << "every level, once";
    EXPECT_EQ(watcher.wins, levels);
    // A fresh start has no collection save file yet: that warning is expected, nothing else.
    for (const auto& r : log->Records()) {
        if (r.level != engine::LogLevel::Info && !r.message.starts_with("Save file not found in ")) {
            ADD_FAILURE() << r.message;
        }
    }
}
