/*
 * Checks the stored player values: reads go through the manager's ReturnInt and ReturnString,
 * writes go out as EventsManager events that the manager picks up and puts in the preferences
 * store. Each test starts with a store opened in its own data folder and one manager in the scene.
 * The level count in GameData also matters, because it decides how a stored level is read back.
 */
#include "core/PlayerDataManager.h"
#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/PrefsStore.h"
#include "support/GameTest.h"

using beadloom::EventsManager;
using beadloom::GameData;
using beadloom::PlayerDataManager;
using Item = beadloom::PlayerData::PLAYERDATA;
using engine::LogLevel;
using engine::PrefsStore;

namespace {

class PlayerDataManager_ : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The store is opened before the manager exists. If opening fails, the assertion leaves
        // SetUp and gtest skips the test body, so no test runs with a null manager.
        ASSERT_TRUE(PrefsStore::Main().Open(dataDir->Path() / "prefs.sqlite3"));
        manager = &scene->CreateGameObject("PlayerData").AddComponent<PlayerDataManager>();
    }
    PlayerDataManager* manager = nullptr;
};

} // namespace

TEST_F(PlayerDataManager_, FirstStartGivesTheDefaults) {
    EXPECT_EQ(PlayerDataManager::Singleton(), manager);
    EXPECT_EQ(manager->ReturnInt(Item::SoundConfig), 1);
    EXPECT_EQ(manager->ReturnInt(Item::HapticsConfig), 1);
    EXPECT_EQ(manager->ReturnInt(Item::Coins), 0);
    EXPECT_EQ(manager->ReturnInt(Item::Continue), 0);
    EXPECT_EQ(manager->ReturnString(Item::Version), "");
    // Reading Level depends on this count, so it is set before the read; with nothing stored the
    // level is 1.
    GameData::numberOfLevels = 30;
    EXPECT_EQ(manager->ReturnInt(Item::Level), 1);
    // Falling back to defaults is normal on a first start and must not log anything at these two
    // levels.
    EXPECT_EQ(log->Count(LogLevel::Info) + log->Count(LogLevel::Warning), 0u);
}

TEST_F(PlayerDataManager_, LevelWrapsAroundTheNumberOfLevels) {
    GameData::numberOfLevels = 30;
    const struct {
        int stored;
        int read;
    } cases[] = {{1, 1}, {17, 17}, {30, 30}, {31, 1}, {32, 32}, {0, 30}, {-5, 30}};
    for (const auto& c : cases) {
        EventsManager::OnStoreIntPrefsEvent(Item::Level, c.stored);
        EXPECT_EQ(manager->ReturnInt(Item::Level), c.read) << "stored " << c.stored;
    }
}

TEST_F(PlayerDataManager_, WritesThroughTheHubAreStoredAtOnceAndSurviveARestart) {
    EventsManager::OnEnableSound(false);
    EventsManager::OnEnableHaptics(false);
    EventsManager::OnStoreIntPrefsEvent(Item::Coins, 250);
    EventsManager::OnStoreStringPrefs(Item::Version, "1.2");
    // Asks the store directly, past the manager. The fallback of -1 keeps a missing key from
    // passing for the stored 0.
    EXPECT_EQ(PrefsStore::Main().GetInt("Sound", -1), 0);
    // Reopen the file: what was acknowledged is there.
    PrefsStore::Main().Close();
    ASSERT_TRUE(PrefsStore::Main().Open(dataDir->Path() / "prefs.sqlite3"));
    EXPECT_EQ(manager->ReturnInt(Item::SoundConfig), 0);
    EXPECT_EQ(manager->ReturnInt(Item::HapticsConfig), 0);
    EXPECT_EQ(manager->ReturnInt(Item::Coins), 250);
    EXPECT_EQ(manager->ReturnString(Item::Version), "1.2");
    // A disabled manager hears nothing.
    manager->SetEnabled(false);
    EventsManager::OnStoreIntPrefsEvent(Item::Coins, 7);
    EXPECT_EQ(manager->ReturnInt(Item::Coins), 250);
}

TEST_F(PlayerDataManager_, ItemsOfTheWrongKindAreRefusedWithAMessage) {
    // A refused read still returns a value: -1 for an integer and an empty string for text. The
    // log message is what tells the refusal apart from real data.
    EXPECT_EQ(manager->ReturnInt(Item::Version), -1);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Player Data Version is not handled in PlayerDataManager"));
    EXPECT_EQ(manager->ReturnString(Item::Coins), "");
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Player Data Coins is not handled in PlayerDataManager"));
    EventsManager::OnStoreIntPrefsEvent(Item::Version, 7);
    EXPECT_TRUE(log->Contains(LogLevel::Info,
                              "Player Data Version with value 7 is not handled in PlayerDataManager"));
    // A refused write must leave no key behind, not even one with a default value.
    EXPECT_FALSE(PrefsStore::Main().HasKey("Version"));
    EventsManager::OnStoreStringPrefs(Item::Level, "abc");
    EXPECT_TRUE(log->Contains(LogLevel::Info,
                              "Player Data Level with value abc is not handled in PlayerDataManager"));
    // The value 9 has no item name, so the message shows the number instead.
    EXPECT_EQ(manager->ReturnInt(static_cast<Item>(9)), -1);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Player Data 9 is not handled in PlayerDataManager"));
}

TEST_F(PlayerDataManager_, ASecondInstanceRemovesItselfAndTheFirstStays) {
    engine::GameObject& other = scene->CreateGameObject("Other");
    other.AddComponent<PlayerDataManager>();
    EXPECT_TRUE(log->Contains(LogLevel::Error,
                              "Found two instances of Singleton Player Data Manager. Destroying Player Data "
                              "Manager in Other"));
    // The error is logged as soon as the component is added, but its removal is checked after a
    // step. The game object itself stays, which keeps the reference to it usable below.
    Step();
    EXPECT_EQ(PlayerDataManager::Singleton(), manager);
    EXPECT_EQ(other.GetComponent<PlayerDataManager>(), nullptr);
    EXPECT_NE(scene->Find("Other"), nullptr);
    // The first manager must still be listening after the duplicate has gone.
    EventsManager::OnStoreIntPrefsEvent(Item::Coins, 3);
    EXPECT_EQ(manager->ReturnInt(Item::Coins), 3);
}
