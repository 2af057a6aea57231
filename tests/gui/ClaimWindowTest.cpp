// The real game in a real window under Xvfb, driven by xdotool: Play is clicked on the start
// screen, level 1 is won, and a click on the plain claim flies the coins into the counter, stores
// the balance and starts level 2.

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "economy/CoinsManager.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ui/Text.h"
#include "support/GameWindowTest.h"
#include "ui/UIUpdates.h"

#include <string>

using namespace beadloom;

namespace {

using testing_support::ScreenCentre;

using ClaimWindow = testing_support::GameWindowTest;

} // namespace

TEST_F(ClaimWindow, AClickOnThePlainClaimStoresTheCoinsAndStartsTheNextLevel) {
    // The consent was given on an earlier start: its panel is not what this test is about.
    AcceptConsent();
    StartInWindow();

    ASSERT_TRUE(drive->Until([&] { return InMainScene() && GameData::currentLevel == 1; }, 600));
    engine::Scene& main = *manager->Current();
    drive->Frames(10);
    engine::GameObject* play = main.Find("PlayButton");
    engine::GameObject* start = main.Find("StartScreen");
    engine::GameObject* screens = main.Find("ScreensCanvas");
    ASSERT_NE(screens, nullptr);
    engine::Transform* plainTransform = screens->transform().Find("WinScreen/NextLevelPanel/NextButton");
    ASSERT_NE(plainTransform, nullptr);
    engine::GameObject* plain = &plainTransform->gameObject();
    auto* updates = main.FindObjectOfType<UIUpdates>();
    auto* coins = main.FindObjectOfType<CoinsManager>();
    engine::GameObject* counter = main.Find("CoinsText");
    ASSERT_TRUE(play && start && plain && updates && coins && counter);
    ASSERT_TRUE(start->ActiveInHierarchy()) << "a fresh game opens on the start screen";
    drive->Click(ScreenCentre(*play));
    ASSERT_FALSE(start->ActiveInHierarchy()) << "Play leaves the start screen";

    // Every bead in its pixel: the game's own win path from there on (save, win screen, panel).
    GameData::unpaintedPixelsGenerated.clear();
    EventsManager::OnPixelPainted(0);
    ASSERT_TRUE(drive->Until([&] { return updates->PlainClaimShown(); }, 300)) << "the plain claim shows";
    drive->Frames(30); // the panel's fade settles
    const std::string label =
        plain->transform().Find("Label")->gameObject().GetComponent<engine::Text>()->text;
    ASSERT_EQ(label.rfind("CLAIM ", 0), 0u) << label;
    const int award = std::stoi(label.substr(6));
    ASSERT_GT(award, 0);
    EXPECT_EQ(coins->PlayerCoins(), 0);

    drive->Click(ScreenCentre(*plain));
    ASSERT_TRUE(drive->Until([] { return GameData::currentLevel == 2; }, 300)) << "the claim starts level 2";
    drive->Frames(10);
    EXPECT_EQ(coins->PlayerCoins(), award);
    EXPECT_EQ(counter->GetComponent<engine::Text>()->text, CoinsManager::FormatCoins(award));
    EXPECT_EQ(engine::PrefsStore::Main().GetInt("Coins", -1), award);
    EXPECT_FALSE(plain->ActiveInHierarchy());
}
