/*
 * Checks how coins are worked out, shown, stored and spent. The award and number format rules are
 * tested as plain functions; the other tests build a counter with a coin elevator, raise the
 * static award and spend events, and let time pass until the fly-up ends. An award changes the
 * balance in memory at once and is kept under PendingCoins, while the Coins key and the closing
 * notices wait for the end of the flight. Stored values must be set before Build(), because its
 * Step() is when the balance is read.
 */
#include "economy/CoinsManager.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/PlayerData.h"
#include "core/PlayerDataManager.h"
#include "economy/CoinElevator.h"
#include "engine/Debug.h"
#include "engine/PrefsStore.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"

#include <limits>

using namespace beadloom;

namespace {

class CoinsManagerTest : public testing_support::GameTest {
protected:
    // The base SetUp has to run first, since the store's file lies in its data directory.
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(engine::PrefsStore::Main().Open(dataDir->Path() / "prefs.sqlite3"));
    }
    // The store is closed last, so it is still open while the base class takes down the test.
    void TearDown() override {
        GameTest::TearDown();
        engine::PrefsStore::Main().Close();
    }

    // A counter with its text, a spawn point and a target `distance` canvas units above it.
    CoinsManager& Build(float distance = 300.0f, float speed = 2400.0f) {
        scene->CreateGameObject("PlayerData").AddComponent<PlayerDataManager>();
        engine::GameObject& root = scene->CreateGameObject("Coins");
        root.AddComponent<engine::Canvas>();
        engine::GameObject& text = scene->CreateGameObject("Text", &root.transform());
        auto& label = text.AddComponent<engine::Text>();
        engine::GameObject& spawn = scene->CreateGameObject("Spawn", &root.transform());
        engine::GameObject& target = scene->CreateGameObject("Target", &root.transform());
        // The target lies straight above the spawn point, so `distance` is the length of the
        // flight. With the defaults distance / speed is 0.125, far below the fly-up's time limit.
        engine::RectTransform::Of(target).Place({0.5f, 0.5f}, {10, 10}, {0.0f, distance});
        auto& elevator = root.AddComponent<CoinElevator>();
        elevator.coinsSpeed = speed;
        elevator.coinSpreadSpeed = 0.2f;
        elevator.collectionAreaReference = &target;
        auto& coins = root.AddComponent<CoinsManager>();
        // A level award of 400 becomes 40 coins with this divider; the expected balances in the
        // tests rest on it.
        coins.coinsDivider = 10;
        coins.coinsToSpawn = 5;
        coins.coinsText = &label;
        coins.coinSpawnPosition = &spawn;
        coins.coinTemplate = [](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
            return s.CreateGameObject("Coin", parent);
        };
        // These notices count how often a fly-up ends and how often the next level may load, so a
        // doubled notice fails a test as surely as a missing one.
        CoinsManager::OnCoinsCollected.Subscribe(this, &CoinsManagerTest::Collected);
        CoinsManager::OnReadyToLoadNextLevel.Subscribe(this, &CoinsManagerTest::Ready);
        Step();
        return coins;
    }
    void Collected() {
        ++collected;
        // The time is kept at the notice itself, because a test steps well past the end before it
        // looks.
        collectedAt = engine::Time::TimeSinceStart();
    }
    void Ready() { ++ready; }
    // The fallback -1 tells a key that was never written from a stored balance of 0.
    int Stored() const { return engine::PrefsStore::Main().GetInt("Coins", -1); }
    // Build() makes a single Text, so the first one found is the coin counter.
    std::string Shown() const { return scene->FindObjectOfType<engine::Text>()->text; }

    int collected = 0;
    int ready = 0;
    double collectedAt = 0.0;
};

} // namespace

// The pixels are divided first and lose their remainder: 457 / 10 is 45, and 45 x 3 gives 135,
// where multiplying first would give 137. The result is then rounded, 202.5 to 203. The boosted
// row comes to 45 x 15 = 675. Nine pixels are less than one coin, so even a needle of 5 leaves 0.
TEST(CoinsManagerRules, LevelAwardFollowsTheWorkedExample) {
    struct Case {
        int pixels;
        float needle;
        bool boost;
        float income;
        int expected;
    } cases[] = {
        {457, 1.0f, false, 1.0f, 45},
        {457, 3.0f, false, 1.0f, 135},
        {457, 3.0f, false, 1.5f, 203},
        {457, 3.0f, true, 1.5f, 675},
        {457, 1.0f, false, 0.0f, 45}, // no income published yet: x1
        {9, 5.0f, false, 1.0f, 0},
        {std::numeric_limits<int>::max(), 1000.0f, true, 1.0f,
         std::numeric_limits<int>::max()}, // saturates, never wraps
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CoinsManager::LevelAward(c.pixels, 10, c.needle, c.boost, c.income), c.expected)
            << c.pixels << " x" << c.needle << (c.boost ? " boosted" : "") << " income " << c.income;
    }
}

// The cases sit on both sides of the first separator, 999 and 1.000, and the largest int shows
// that several groups keep their places.
TEST(CoinsManagerRules, DisplayGroupsThousandsWithFullStops) {
    const std::pair<int, const char*> cases[] = {
        {0, "0"},          {999, "999"},           {1000, "1.000"},
        {12345, "12.345"}, {1234567, "1.234.567"}, {std::numeric_limits<int>::max(), "2.147.483.647"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(CoinsManager::FormatCoins(value), text);
    }
}

TEST_F(CoinsManagerTest, AwardIsShownAndStoredWhenTheFlyUpEndsAndKeptPendingMeanwhile) {
    GameData::usablePixelsInLevel = 400;
    CoinsManager& coins = Build();
    EXPECT_EQ(Shown(), "0");
    // The last argument marks a level award: it divides 400 by 10 and later raises the ready
    // notice. No step has run when the next checks read the balance, so they see what the event
    // did by itself.
    CoinsManager::OnAwardCoins.Raise(400, 1.0f, false, true);
    EXPECT_EQ(coins.PlayerCoins(), 40);
    EXPECT_EQ(Stored(), -1) << "not stored before the fly-up ends";
    EXPECT_EQ(engine::PrefsStore::Main().GetInt("PendingCoins", -1), 40) << "but kept at once";
    // After 0.4 s the coins are still under way; 1.6 s in total is past the fly-up's limit of one
    // and a half seconds.
    StepSeconds(0.4);
    EXPECT_EQ(collected, 0);
    StepSeconds(1.2);
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(Shown(), "40");
    EXPECT_EQ(Stored(), 40);
    EXPECT_FALSE(engine::PrefsStore::Main().HasKey("PendingCoins"));
}

TEST_F(CoinsManagerTest, TwoQuickAwardsEndInOneFlyUpWithTheirSum) {
    Build();
    CoinsManager::OnAwardCoins.Raise(100, 1.0f, false, false);
    StepSeconds(0.3);
    // The second award comes 0.3 s into the first flight and must join it, not start another.
    // Neither is divided, so the sum is 100 + 250 = 350.
    CoinsManager::OnAwardCoins.Raise(250, 1.0f, false, false);
    StepSeconds(2.0);
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(Shown(), "350");
    EXPECT_EQ(Stored(), 350);
    EXPECT_EQ(ready, 0) << "awards that are not level awards never lead to a level load";
}

TEST_F(CoinsManagerTest, CoinsThatCannotArriveStillEndTheFlyUpAfterOneAndAHalfSeconds) {
    Build(/*distance=*/100000.0f, /*speed=*/10.0f);
    const double start = engine::Time::TimeSinceStart();
    // With these values distance / speed is 10000, so arrival cannot end the flight and the time
    // limit has to. The tolerance of 0.05 s allows for the limit falling between two frames.
    CoinsManager::OnAwardCoins.Raise(10, 1.0f, false, true);
    StepSeconds(3.0);
    EXPECT_EQ(collected, 1);
    EXPECT_NEAR(collectedAt - start, CoinElevator::kDuration, 0.05);
    EXPECT_EQ(scene->FindObjectsOfType<CoinElevator>().front()->Running(), false);
}

TEST_F(CoinsManagerTest, SpendAfterALevelAwardRaisesReadyAgain) {
    Build();
    CoinsManager::OnAwardCoins.Raise(400, 1.0f, false, true);
    StepSeconds(2.0);
    EXPECT_EQ(ready, 1);
    // Spending has no fly-up: 40 - 15 = 25 is stored and the second ready notice is raised before
    // Raise returns.
    CoinsManager::OnSpendCoins.Raise(15);
    EXPECT_EQ(ready, 2);
    EXPECT_EQ(Stored(), 25);
}

TEST_F(CoinsManagerTest, StartTakesTheBalanceOfAFlyUpThatNeverEnded) {
    engine::PrefsStore::Main().SetInt("Coins", 10);
    engine::PrefsStore::Main().SetInt("PendingCoins", 70); // a run closed during its fly-up
    CoinsManager& coins = Build();
    // PendingCoins holds a whole balance and not an amount to add, so the result is 70 and not 80.
    // Removing the key afterwards keeps a later start from applying it again.
    EXPECT_EQ(coins.PlayerCoins(), 70);
    EXPECT_EQ(Stored(), 70);
    EXPECT_FALSE(engine::PrefsStore::Main().HasKey("PendingCoins"));
}

TEST_F(CoinsManagerTest, StartReadsANegativeStoredBalanceAsZero) {
    engine::PrefsStore::Main().SetInt("Coins", -5);
    EXPECT_EQ(Build().PlayerCoins(), 0);
    // The single warning shows that the bad value was replaced with notice, not silently.
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 1);
}

TEST_F(CoinsManagerTest, AnAwardPastTheLargestBalanceSaturatesWithAWarning) {
    engine::PrefsStore::Main().SetInt("Coins", std::numeric_limits<int>::max() - 5);
    CoinsManager& coins = Build();
    // The balance is 5 below the largest int, so adding 100 would overflow by 95; it stops at the
    // limit instead of turning negative.
    CoinsManager::OnAwardCoins.Raise(100, 1.0f, false, false);
    EXPECT_EQ(coins.PlayerCoins(), std::numeric_limits<int>::max());
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 1);
}
