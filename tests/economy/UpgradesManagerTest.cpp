/*
 * Checks how the two upgrade tracks, suck delay and income, are generated, sold, stored and shown.
 * The fixture builds a real coin manager and upgrades manager in a scene; a test calls the
 * manager's button handlers and then compares the preferences store, the values published in
 * GameData and the widgets of each panel. Levels are table indices kept in the store, so a test
 * can put a player at a given level by writing the key directly. Starting balances and levels have
 * to be stored before the manager starts, which is why Build takes the coins as an argument.
 */
#include "economy/UpgradesManager.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/PlayerDataManager.h"
#include "economy/CoinsManager.h"
#include "economy/UpgradeOption.h"
#include "engine/Debug.h"
#include "engine/PrefsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"

using namespace beadloom;
using engine::LogLevel;

namespace {

// The manager with both panels, a marker, a start screen and the window, over a coin manager that
// carries out the spends; a fake video service whose reward the test hands out.
class UpgradesManagerTest : public testing_support::GameTest {
protected:
    // One upgrade row: the component and the widgets it drives, kept so that tests can read them.
    // The scene owns the objects; the pointers stay null until MakePanel fills them.
    struct Panel {
        UpgradeOption* option = nullptr;
        engine::Text* level = nullptr;
        engine::Text* value = nullptr;
        engine::Text* price = nullptr;
        engine::Image* coinBackground = nullptr;
        engine::Image* videoBackground = nullptr;
        engine::GameObject* coinButton = nullptr;
        engine::GameObject* videoButton = nullptr;
    };

    void SetUp() override {
        GameTest::SetUp();
        // Has to follow the base SetUp, which provides dataDir, and precede Build, which writes
        // the coins to the store.
        ASSERT_TRUE(engine::PrefsStore::Main().Open(dataDir->Path() / "prefs.sqlite3"));
        EventsManager::SendSoundEvent.Subscribe(this, &UpgradesManagerTest::Sound);
    }
    void TearDown() override {
        GameTest::TearDown();
        engine::PrefsStore::Main().Close();
    }
    void Sound(const std::string& clip) { sounds.push_back(clip); }

    static engine::Text& Label(engine::Scene& scene, engine::Transform& parent, const char* name) {
        return scene.CreateGameObject(name, &parent).AddComponent<engine::Text>();
    }
    Panel MakePanel(UpgradeType type) {
        Panel p;
        engine::GameObject& row = scene->CreateGameObject("Panel", &window->transform());
        p.option = &row.AddComponent<UpgradeOption>();
        p.option->upgradeType = type;
        p.level = &Label(*scene, row.transform(), "Level");
        p.value = &Label(*scene, row.transform(), "Value");
        p.coinButton = &scene->CreateGameObject("Coin", &row.transform());
        p.coinBackground = &p.coinButton->AddComponent<engine::Image>();
        // The price label is a child of the coin button and is handed over below as both
        // priceButtonText and coinButtonText, so one label shows both the price and any dimming.
        p.price = &Label(*scene, p.coinButton->transform(), "Price");
        p.videoButton = &scene->CreateGameObject("Video", &row.transform());
        p.videoBackground = &p.videoButton->AddComponent<engine::Image>();
        p.option->levelText = p.level;
        p.option->levelValueText = p.value;
        p.option->optionButton = {p.coinButton, p.videoButton};
        p.option->coinPurchaceButton = p.coinButton;
        p.option->rewardPurchaceButton = p.videoButton;
        p.option->priceButtonText = p.price;
        p.option->coinButtonBackground = p.coinBackground;
        p.option->coinButtonText = p.price;
        p.option->rewardButtonBackground = p.videoBackground;
        return p;
    }

    // Suck delay: three levels (0.3, 0.2, 0.1 s) at 0, 50, 120; income: two (x1, x1.5) at 0, 80.
    UpgradesManager& Build(int coins, bool startOpen = false, bool use = true) {
        // Stored before the managers exist, so that they find the balance when they start.
        engine::PrefsStore::Main().SetInt("Coins", coins);
        scene->CreateGameObject("PlayerData").AddComponent<PlayerDataManager>();
        scene->CreateGameObject("Coins").AddComponent<CoinsManager>();
        startScreen = &scene->CreateGameObject("StartScreen");
        // Starts inactive because an active start screen keeps the window from opening at level
        // start.
        startScreen->SetActive(false);
        marker = &scene->CreateGameObject("Marker");
        blocker = &scene->CreateGameObject("Blocker");
        window = &scene->CreateGameObject("Window");
        // The panels are created as children of window, so window must exist by now.
        suck = MakePanel(UpgradeType::SUCKDELAY);
        income = MakePanel(UpgradeType::INCOME);
        blocker->SetActive(false);
        window->SetActive(false);
        engine::GameObject& root = scene->CreateGameObject("Upgrades");
        // Kept inactive until the tables, widgets and callbacks are set, so the manager does not
        // start with half of them.
        root.SetActive(false);
        auto& m = root.AddComponent<UpgradesManager>();
        m.useUpgrades = use;
        m.startUpgradesOpen = startOpen;
        // The index is the stored level, and each cost is the price of reaching that entry: going
        // from level 0 to 1 costs 50, from 1 to 2 costs 120. The third field is the text shown
        // before "Beads/Sec".
        m.delayReductionUpgrades = {{0, 0.3f, "3.3"}, {50, 0.2f, "5"}, {120, 0.1f, "10"}};
        m.incomeUpgrades = {{0, 1.0f}, {80, 1.5f}};
        m.upgradesWindow = window;
        m.blocker = blocker;
        m.startScreen = startScreen;
        m.notificationIcons = {marker};
        m.upgradesUIElements = {marker, window};
        m.upgradeOptions = {suck.option, income.option};
        m.tubeAnimation = [this] { ++animations; };
        m.isRewardedReady = [this] { return videoReady; };
        // Keeps the callback instead of running it, so the test decides when the reward comes and
        // how often. It reports success whatever videoReady says.
        m.showRewarded = [this](std::function<void()> onRewarded) {
            reward = std::move(onRewarded);
            return true;
        };
        root.SetActive(true);
        Step();
        return m;
    }
    // No level is stored as -1 by a sale, so -1 here means that the key is absent.
    static int Stored(std::string_view key) { return engine::PrefsStore::Main().GetInt(key, -1); }
    static int Coins() { return engine::PrefsStore::Main().GetInt("Coins", -1); }
    // Counts just the one clip, since the fixture records every sound event it receives.
    int SpawnSounds() const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), "SpawnCoins"));
    }

    Panel suck, income;
    engine::GameObject* startScreen = nullptr;
    engine::GameObject* marker = nullptr;
    engine::GameObject* blocker = nullptr;
    engine::GameObject* window = nullptr;
    std::vector<std::string> sounds;
    // Holds the callback of the latest video; a new request replaces it.
    std::function<void()> reward;
    bool videoReady = true;
    int animations = 0;
};

} // namespace

// The generator with the worked example of its rule: 5 steps from 100 by 50, values by 0.1.
TEST(UpgradesManagerTables, PopulateListsFollowsTheWorkedExample) {
    // Lives outside a scene, as PopulateLists works on the manager's own fields.
    UpgradesManager m;
    // A leftover entry that must be gone afterwards, which shows that the list is replaced and not
    // extended.
    m.delayReductionUpgrades = {{999, 9.0f}};
    m.delayReductionSteps = 5;
    m.delayReductionInitialCost = 100;
    m.delayReductionStepCostIncrease = 50;
    m.delayReductionStepIncrease = 0.1f;
    m.incomeSteps = 3;
    m.incomeInitialCost = 40;
    m.incomeStepCostIncrease = 20;
    m.incomeStepIncrease = 0.25f;
    m.PopulateLists();
    // Entry 0 is free and has the value 1. Entry i costs 100 + 50 * (i - 1) and has the value 1 -
    // 0.1 * i, so entry 4 costs 250 and gives 0.6.
    const std::vector<std::pair<int, float>> delay = {
        {0, 1.0f}, {100, 0.9f}, {150, 0.8f}, {200, 0.7f}, {250, 0.6f}};
    // Income rises instead of falling: entry 2 costs 40 + 20 = 60 and gives 1 + 2 * 0.25 = 1.5.
    const std::vector<std::pair<int, float>> incomeTable = {{0, 1.0f}, {40, 1.25f}, {60, 1.5f}};
    ASSERT_EQ(m.delayReductionUpgrades.size(), delay.size());
    for (size_t i = 0; i < delay.size(); ++i) {
        EXPECT_EQ(m.delayReductionUpgrades[i].cost, delay[i].first) << i;
        EXPECT_FLOAT_EQ(m.delayReductionUpgrades[i].upgrade, delay[i].second) << i;
        EXPECT_TRUE(m.delayReductionUpgrades[i].text.empty());
    }
    ASSERT_EQ(m.incomeUpgrades.size(), incomeTable.size());
    for (size_t i = 0; i < incomeTable.size(); ++i) {
        EXPECT_EQ(m.incomeUpgrades[i].cost, incomeTable[i].first) << i;
        EXPECT_FLOAT_EQ(m.incomeUpgrades[i].upgrade, incomeTable[i].second) << i;
    }
    // Starting levels are not counted as items: (5 - 1) + (3 - 1) = 6.
    EXPECT_FLOAT_EQ(m.ReturnTotalItems(), 6.0f);

    engine::LogCapture log;
    // A step count below 1 is reported and still leaves the free entry, so the table is not empty.
    m.incomeSteps = 0;
    m.PopulateLists();
    ASSERT_EQ(m.incomeUpgrades.size(), 1u) << "the starting level only";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "incomeSteps is 0; it must be at least 1"));
}

TEST_F(UpgradesManagerTest, ANewPlayerSeesLevelOneAndTooFewCoinsBuyNothing) {
    // One coin short of the cheapest next level, which costs 50.
    UpgradesManager& m = Build(49);
    EXPECT_FLOAT_EQ(GameData::suckDelay, 0.3f);
    EXPECT_FLOAT_EQ(GameData::incomeMultiplier, 1.0f);
    EXPECT_EQ(suck.level->text, "Level 1");
    EXPECT_EQ(suck.value->text, "3.3 Beads/Sec");
    EXPECT_EQ(suck.price->text, "50");
    EXPECT_EQ(income.value->text, "x1.0");
    EXPECT_EQ(income.price->text, "80");
    EXPECT_FLOAT_EQ(suck.coinBackground->color.a, 0.5f) << "49 coins cannot pay 50";
    EXPECT_FALSE(marker->ActiveSelf());

    // The argument chooses the payment: true pays with coins, false asks for a video.
    m.OnUpgradePower(true);
    m.OnUpgradeIncome(true);
    EXPECT_EQ(Coins(), 49);
    EXPECT_EQ(Stored("DelayReductionUpgrade"), -1) << "nothing stored";
    EXPECT_EQ(SpawnSounds(), 0);
    EXPECT_EQ(animations, 0);
    EXPECT_FLOAT_EQ(GameData::suckDelay, 0.3f);
}

TEST_F(UpgradesManagerTest, BuyingWithCoinsSpendsStoresPublishesAndMaxesOut) {
    // Covers both suck delay levels: 200 - 50 = 150, then 150 - 120 = 30.
    UpgradesManager& m = Build(200);
    m.OnUpgradePower(true);
    EXPECT_EQ(Coins(), 150);
    EXPECT_EQ(Stored("DelayReductionUpgrade"), 1);
    EXPECT_FLOAT_EQ(GameData::suckDelay, 0.2f);
    EXPECT_EQ(SpawnSounds(), 1);
    EXPECT_EQ(animations, 1);
    EXPECT_EQ(suck.level->text, "Level 2");
    EXPECT_EQ(suck.value->text, "5 Beads/Sec");
    EXPECT_EQ(suck.price->text, "120");

    m.OnUpgradePower(true); // the last level
    EXPECT_EQ(Coins(), 30);
    EXPECT_EQ(suck.level->text, "Max Level");
    EXPECT_FALSE(suck.coinButton->ActiveSelf());
    EXPECT_FALSE(suck.videoButton->ActiveSelf());
    // Brings the balance to 1000, so that the refusal below can only come from the missing next
    // level and not from too few coins.
    scene->FindObjectOfType<CoinsManager>()->Award(970, 1.0f, false, false); // stored at once here
    ASSERT_EQ(Coins(), 1000);
    m.OnUpgradePower(true); // no next level: nothing to pay for
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(Stored("DelayReductionUpgrade"), 2);

    m.OnUpgradeIncome(true); // the other track still sells
    EXPECT_EQ(Coins(), 920);
    EXPECT_FLOAT_EQ(GameData::incomeMultiplier, 1.5f);
    // Two suck delay levels and one income level are bought, 3 of 3.
    EXPECT_FLOAT_EQ(m.ReturnUnlockedItems(), m.ReturnTotalItems());
}

// One video, one level, however often its callback comes; no coins spent. At the last level a
// video stores the last level again.
TEST_F(UpgradesManagerTest, AVideoCreditsOneLevelOnceAndSpendsNothing) {
    // With no coins at all, whatever is gained below must come from the video.
    UpgradesManager& m = Build(0);
    EXPECT_FLOAT_EQ(suck.videoBackground->color.a, 1.0f);
    m.OnUpgradeIncome(false);
    ASSERT_TRUE(reward);
    EXPECT_EQ(Stored("IncomeUpgrade"), -1) << "nothing before the reward";
    reward();
    // Income has just two levels, so the stored 1 could not reveal a second credit; the animation
    // count of 1 does.
    reward();
    EXPECT_EQ(Stored("IncomeUpgrade"), 1);
    EXPECT_FLOAT_EQ(GameData::incomeMultiplier, 1.5f);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(animations, 1);

    m.OnUpgradeIncome(false);
    reward();
    EXPECT_EQ(Stored("IncomeUpgrade"), 1);
    EXPECT_EQ(income.level->text, "Max Level");

    videoReady = false;
    // The availability of a video is asked for again on each update, so the button dims without a
    // new scene.
    m.UpdateOptions();
    EXPECT_FLOAT_EQ(suck.videoBackground->color.a, 0.5f);
}

// A stored level outside the table (a shorter table, a damaged store) reads as the nearest level
// with one warning per track, and the stored value is kept.
TEST_F(UpgradesManagerTest, AStoredLevelOutsideItsTableReadsAsTheNearestLevel) {
    // Valid indices are 0 to 2 here and 0 to 1 for income, so 7 reads as 2 and -3 as 0.
    engine::PrefsStore::Main().SetInt("DelayReductionUpgrade", 7);
    engine::PrefsStore::Main().SetInt("IncomeUpgrade", -3);
    UpgradesManager& m = Build(1000);
    EXPECT_FLOAT_EQ(GameData::suckDelay, 0.1f);
    EXPECT_FLOAT_EQ(GameData::incomeMultiplier, 1.0f);
    EXPECT_EQ(suck.level->text, "Max Level");
    EXPECT_EQ(income.level->text, "Level 1");
    EXPECT_TRUE(log->Contains(LogLevel::Warning,
                              "the stored \"DelayReductionUpgrade\" level 7 is outside its "
                              "table of 3 levels; reading it as level 2"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "\"IncomeUpgrade\" level -3"));
    // The nearest level is the last one, so nothing is sold and the stored 7 is not overwritten.
    m.OnUpgradePower(true);
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(Stored("DelayReductionUpgrade"), 7);
    // Counted after the purchase attempt, which reads the level again: the warnings do not repeat.
    EXPECT_EQ(log->Count(LogLevel::Warning), 2);
}

// The marker lights at the end of the frame once the balance covers the cheaper next level, and
// stays dark once both tracks are complete.
TEST_F(UpgradesManagerTest, TheMarkerFollowsTheBalanceAfterEachStore) {
    Build(10);
    EXPECT_FALSE(marker->ActiveSelf());
    CoinsManager& coins = *scene->FindObjectOfType<CoinsManager>();
    // 10 + 50 = 60 covers the suck delay level at 50 but not the income level at 80; one
    // affordable track is enough.
    coins.Award(50, 1.0f, false, false); // no fly-up here: stored at once
    EXPECT_FALSE(marker->ActiveSelf()) << "hidden until the end of the frame";
    Step();
    EXPECT_TRUE(marker->ActiveSelf());
    // Completes both tracks behind the manager's back; the next award makes it read the levels
    // again. The 1000 coins rule out a low balance as the reason for a dark marker.
    engine::PrefsStore::Main().SetInt("DelayReductionUpgrade", 2);
    engine::PrefsStore::Main().SetInt("IncomeUpgrade", 1);
    coins.Award(1000, 1.0f, false, false);
    Step();
    EXPECT_FALSE(marker->ActiveSelf());
}

TEST_F(UpgradesManagerTest, TheWindowOpensByItselfAtLevelStartOnlyWhileSomethingIsLeftToBuy) {
    // The balance of 0 shows that the window opens for levels left to buy, whether or not they can
    // be paid for.
    UpgradesManager& m = Build(0, true);
    startScreen->SetActive(true);
    EventsManager::OnLevelStart();
    EXPECT_FALSE(window->ActiveSelf()) << "not over the start screen";
    startScreen->SetActive(false);
    EventsManager::OnLevelStart();
    EXPECT_TRUE(window->ActiveSelf());
    EXPECT_TRUE(blocker->ActiveSelf());
    m.CloseWindow();
    EXPECT_FALSE(window->ActiveSelf());
    EXPECT_FALSE(blocker->ActiveSelf());
    // Loading a level from the collections opens the window just as a normal level start does.
    EventsManager::OnLoadLevelFromCollections("heart");
    EXPECT_TRUE(window->ActiveSelf());
    m.CloseWindow();
    engine::PrefsStore::Main().SetInt("DelayReductionUpgrade", 2);
    engine::PrefsStore::Main().SetInt("IncomeUpgrade", 1);
    EventsManager::OnLevelStart();
    EXPECT_FALSE(window->ActiveSelf());
}

TEST_F(UpgradesManagerTest, SwitchedOffItsUiIsHiddenAndIncomeIsOne) {
    // A value found in no table entry, so any write by the manager would show.
    GameData::suckDelay = 0.25f;
    // Level 1 would give x1.5 if upgrades were on, so the 1.0 below comes from the switch.
    engine::PrefsStore::Main().SetInt("IncomeUpgrade", 1);
    Build(0, false, false);
    EXPECT_FLOAT_EQ(GameData::incomeMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(GameData::suckDelay, 0.25f) << "left alone";
    EXPECT_FALSE(window->ActiveSelf());
    EXPECT_FALSE(marker->ActiveSelf());
}
