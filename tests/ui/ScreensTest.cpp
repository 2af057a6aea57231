// The screen controller and the claim handlers, on a small scene of named screens.

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "economy/CoinsManager.h"
#include "economy/MultiplierNeedle.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"
#include "ui/UIFunctionality.h"
#include "ui/UIManager.h"
#include "ui/UIUpdates.h"
#include "ui/popups/FadeInAfterSeconds.h"

#include <string>
#include <utility>
#include <vector>

using namespace beadloom;

namespace {

// Six screens under one root, two of them sharing the name WinScreen, wired by hand to the
// controller, the button handlers and the needle. The fixture subscribes itself to the award, coin
// and level-load events and only records them, so a test can read what a click caused from awards
// and levelLoads.
class Screens : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::GameObject& root = scene->CreateGameObject("UI");
        // The order is part of the tests: a screen's place here is its digit in Visible and its
        // index in screens, so screens[5] is Panel.
        for (const char* name :
             {"StartScreen", "GameScreen", "WinScreen", "WinScreen", "SettingsScreen", "Panel"}) {
            screens.push_back(&scene->CreateGameObject(name, &root.transform()));
        }
        updates = &root.AddComponent<UIUpdates>();
        for (engine::GameObject* s : screens) {
            updates->screens.emplace_back(s);
        }
        manager = &root.AddComponent<UIManager>();
        manager->updates = updates;
        functionality = &root.AddComponent<UIFunctionality>();
        functionality->uiManager = manager;
        functionality->uiUpdates = updates;
        needle = &scene->CreateGameObject("Needle").AddComponent<MultiplierNeedle>();
        functionality->multiplierNeedle = needle;
        // The fixture does not unsubscribe itself; it relies on the library resets in
        // GameTest::TearDown, which run while it still exists.
        CoinsManager::OnAwardCoins.Subscribe(this, &Screens::Awarded);
        CoinsManager::OnShowCoinsUI.Subscribe(this, &Screens::Shown);
        EventsManager::LoadNextLevelEvent.Subscribe(this, &Screens::NextLevel);
        Step();
    }
    void Awarded(int pixels, float multiplier, bool, bool) { awards.push_back({pixels, multiplier}); }
    void Shown() { ++coinsShown; }
    void NextLevel() { ++levelLoads; }
    // One digit per screen in creation order: 100010 means StartScreen and SettingsScreen are
    // showing.
    std::string Visible() const {
        std::string out;
        for (engine::GameObject* s : screens) {
            out += s->ActiveInHierarchy() ? '1' : '0';
        }
        return out;
    }

    std::vector<engine::GameObject*> screens;
    UIUpdates* updates = nullptr;
    UIManager* manager = nullptr;
    UIFunctionality* functionality = nullptr;
    MultiplierNeedle* needle = nullptr;
    std::vector<std::pair<int, float>> awards;
    int coinsShown = 0;
    int levelLoads = 0;
};

} // namespace

// Each case compares the whole row of screens, so a change to one that was not named is caught as
// well.
TEST_F(Screens, SwitchingFollowsTheNamesSharedNamesIncluded) {
    struct Case {
        const char* name;
        bool others;
        const char* before;
        const char* after;
    } cases[] = {
        {"WinScreen", true, "111111", "001100"},      // both of the name, nothing else
        {"WinScreen", false, "100000", "101100"},     // the others keep their state
        {"NoSuchScreen", true, "111111", "000000"},   // hides everything (with a warning)
        {"NoSuchScreen", false, "110000", "110000"},  // changes nothing
        {"SettingsScreen", false, "100000", "100010"} // settings over the start screen
    };
    for (const Case& c : cases) {
        // Every screen is set afresh, so no case depends on what the one before it left.
        for (size_t i = 0; i < screens.size(); ++i) {
            screens[i]->SetActive(c.before[i] == '1');
        }
        updates->EnableScreen(c.name, c.others);
        EXPECT_EQ(Visible(), c.after) << c.name << (c.others ? " alone" : " over");
    }
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "NoSuchScreen"));
    // The last case leaves 100010, with both the start and settings screens active, and the start
    // screen is the one reported.
    EXPECT_EQ(updates->ReturnActiveScreen(), "StartScreen");
}

TEST_F(Screens, SettingsToggleOpensAndClosesOverTheStartScreen) {
    updates->EnableScreen("StartScreen", true);
    manager->SettingsButton();
    EXPECT_EQ(Visible(), "100010");
    manager->SettingsButton();
    EXPECT_EQ(Visible(), "100000");
    // Opens the settings again so that CloseSetting has something to close; otherwise the last
    // check would pass even if it did nothing.
    manager->SettingsButton();
    manager->CloseSetting();
    EXPECT_EQ(Visible(), "100000");
}

TEST_F(Screens, ProgressAndClaimLabelsFollowTheRules) {
    auto& text = scene->CreateGameObject("Progress").AddComponent<engine::Text>();
    updates->levelProgress = &text;
    // 0.999 has to show 99%: rounding to the nearest would announce 100% before the level is
    // complete.
    const std::pair<float, const char*> cases[] = {{0.0f, "0%"}, {0.999f, "99%"}, {1.0f, "100%"}};
    for (const auto& [progress, shown] : cases) {
        updates->SetProgressBar(progress);
        EXPECT_EQ(text.text, shown);
    }
    // With the flag false the last argument is the multiplier: 40 x 3 x 1.5 = 180 for the rewarded
    // claim and 40 x 1.5 = 60 for the plain one.
    EXPECT_EQ(UIUpdates::ClaimText(UIUpdates::RewardedValue(40, 3, false, 1.5f)), "CLAIM 180");
    EXPECT_EQ(UIUpdates::ClaimText(UIUpdates::PlainValue(40, false, 1.5f)), "CLAIM 60");
    EXPECT_EQ(UIUpdates::CoinsLine(40, false, 1.5f), "40 Coins x1.5");
    // With the flag true, 5 replaces the 1.5 passed in: 40 x 3 x 5 = 600 and 40 x 5 = 200.
    EXPECT_EQ(UIUpdates::ClaimText(UIUpdates::RewardedValue(40, 3, true, 1.5f)), "CLAIM 600");
    EXPECT_EQ(UIUpdates::ClaimText(UIUpdates::PlainValue(40, true, 1.5f)), "CLAIM 200");
    EXPECT_EQ(UIUpdates::CoinsLine(40, true, 1.5f), "40 Coins x5.0");
}

TEST_F(Screens, ClaimsGiveOneAwardAndOneLevelLoadPerLevel) {
    GameData::usablePixelsInLevel = 400;
    // The post-load event opens the level's claim. The first press takes it, and the two after it,
    // one plain and one rewarded, must add nothing.
    EventsManager::OnLevelPostLoad();
    functionality->BtnNextLevel();
    functionality->BtnNextLevel();
    functionality->BtnRewardNextLevel();
    // Fatal, because the next line reads awards[0], which an empty list does not have.
    ASSERT_EQ(awards.size(), 1u);
    EXPECT_EQ(awards[0], std::make_pair(400, 1.0f));
    Step(3);
    EXPECT_EQ(levelLoads, 0) << "waits for the coins to be counted";
    // Frames alone do not load the level after a claim; this event does, and the test raises it by
    // hand.
    CoinsManager::OnReadyToLoadNextLevel.Raise();
    Step(2);
    EXPECT_EQ(levelLoads, 1);
    EXPECT_EQ(updates->ReturnActiveScreen(), "GameScreen");
    functionality->BtnNextLevel();
    EXPECT_EQ(awards.size(), 1u) << "the guard holds until the next level's post-load";
    EventsManager::OnLevelPostLoad();
    functionality->BtnNextLevel();
    EXPECT_EQ(awards.size(), 2u);
}

// A press that gets no video must not use up the level's claim: two rewarded presses give nothing,
// and the plain press after them still gives its one award.
TEST_F(Screens, AFailedVideoLeavesThePlainClaimUsable) {
    EventsManager::OnLevelPostLoad();
    functionality->BtnRewardNextLevel(); // the stand-in service never has a video
    EXPECT_FALSE(needle->Rotating());
    EXPECT_TRUE(awards.empty());
    functionality->BtnRewardNextLevel();
    EXPECT_TRUE(awards.empty());
    functionality->BtnNextLevel();
    EXPECT_EQ(awards.size(), 1u);
}

TEST_F(Screens, ARewardedVideoAwardsTheNeedlesMultiplierOnce) {
    std::function<void()> reward;
    // The second callable keeps the reward callback instead of running it, so the test decides
    // when the reward arrives and how often.
    functionality->rewardedVideo = {[] { return true; },
                                    [&](std::function<void()> r) {
                                        reward = std::move(r);
                                        return true;
                                    }};
    GameData::usablePixelsInLevel = 400;
    EventsManager::OnLevelPostLoad();
    functionality->BtnRewardNextLevel();
    // Fatal, because calling an empty std::function below would throw.
    ASSERT_TRUE(reward);
    EXPECT_TRUE(awards.empty()) << "nothing before the reward is earned";
    reward();
    // A reward reported twice must still give a single award.
    reward();
    ASSERT_EQ(awards.size(), 1u);
    EXPECT_EQ(awards[0], std::make_pair(400, 1.0f)) << "no zone entered: x1";
}

// The endless level after a replay is loaded from the collection browser, not by a claim: its
// load must take the win screen down, or the floor stays covered and the level never starts. A
// load from the start screen (a restart) keeps the start screen.
TEST_F(Screens, ALoadUnderTheWinScreenPutsTheGameScreenBack) {
    updates->EnableScreen("WinScreen", true);
    // With the panel on as well, the expected 010000 shows that both win screens and the panel are
    // taken down.
    screens[5]->SetActive(true);
    EventsManager::OnLevelPreload();
    EXPECT_EQ(Visible(), "010000");

    updates->EnableScreen("StartScreen", true);
    EventsManager::OnLevelPreload();
    EXPECT_EQ(Visible(), "100000");
}

// The win sequence: the panel 2.0 s after LevelWon, then the plain claim of the level's kind
// after its own delay (FadeInAfterSeconds); the other plain claim stays hidden.
TEST_F(Screens, ThePlainClaimOfTheLevelsKindShowsAfterItsOwnDelay) {
    engine::Transform& panel = screens[5]->transform();
    // Both buttons are children of the panel, so the checks below use ActiveSelf, which tells a
    // button's own state apart from the panel's.
    engine::GameObject& next = scene->CreateGameObject("NextButton", &panel);
    engine::GameObject& collections = scene->CreateGameObject("CollectionsButton", &panel);
    updates->nextButton = &next;
    updates->collectionsButton = &collections;
    for (auto [button, fade] : {std::pair{&next, &updates->nextButtonFade},
                                std::pair{&collections, &updates->collectionsButtonFade}}) {
        auto& delayed = screens[5]->AddComponent<FadeInAfterSeconds>();
        // Both fades get the same delay, so only the level's kind can decide which button appears.
        delayed.showAfterSeconds = 1.0f;
        delayed.buttonImage = button;
        *fade = &delayed;
    }
    // Both kinds run on the same objects, so the second pass also checks that the first pass's
    // panel and button are hidden again.
    for (bool fromCollection : {false, true}) {
        SCOPED_TRACE(fromCollection ? "collection level" : "endless level");
        GameData::levelLoadedFromImage = fromCollection;
        engine::GameObject& plain = fromCollection ? collections : next;
        engine::GameObject& other = fromCollection ? next : collections;
        EventsManager::OnLevelPreload();
        EventsManager::OnLevelWon();
        // Now 1.9 s after the win, just short of the panel's 2.0 s; the next step reaches 2.1 s,
        // just past it.
        StepSeconds(1.9);
        EXPECT_FALSE(updates->NextLevelPanelShown());
        StepSeconds(0.2);
        ASSERT_TRUE(updates->NextLevelPanelShown());
        EXPECT_FALSE(plain.ActiveSelf()) << "hidden while its delay runs";
        EXPECT_FALSE(updates->PlainClaimShown());
        // The button's 1.0 s runs from the panel's appearance, so it is due about 3.0 s after the
        // win: still hidden here at 2.9 s, showing after the next step at 3.2 s.
        StepSeconds(0.8);
        EXPECT_FALSE(plain.ActiveSelf());
        StepSeconds(0.3);
        EXPECT_TRUE(plain.ActiveSelf());
        EXPECT_TRUE(updates->PlainClaimShown());
        EXPECT_FALSE(other.ActiveSelf());
    }
}
