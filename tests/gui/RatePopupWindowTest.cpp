// The real game in a real window under Xvfb, driven by xdotool: the win that reaches the rate
// threshold brings the rate popup once play of the next level starts, a click on "Not now" closes
// it, and after a restart it does not come back.

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "scene/MainSceneSettings.h"
#include "support/GameWindowTest.h"
#include "ui/UIUpdates.h"
#include "ui/popups/RatePopup.h"

using namespace beadloom;

namespace {

using testing_support::ScreenCentre;

using RatePopupWindow = testing_support::GameWindowTest;

} // namespace

TEST_F(RatePopupWindow, TheThresholdWinBringsItNotNowClosesItAndARestartKeepsItAway) {
    engine::PrefsStore& prefs = engine::PrefsStore::Main();
    AcceptConsent();
    // One win short of the shipped threshold.
    const int threshold = MainSceneSettings{}.popups.showWindowAfterLevel;
    prefs.SetInt("CompletedPictures", threshold - 1);

    // Starts the game in the window, presses Play and taps the open floor to start play.
    auto launch = [&]() -> engine::Scene& {
        StartInWindow();
        EXPECT_TRUE(drive->Until([&] { return InMainScene(); }, 600));
        drive->Frames(10);
        engine::Scene& main = *manager->Current();
        drive->Click(ScreenCentre(*main.Find("PlayButton")));
        return main;
    };
    const glm::vec2 openFloor{static_cast<float>(engine::Screen::Width()) * 0.5f,
                              static_cast<float>(engine::Screen::Height()) * 0.62f};
    {
        engine::Scene& main = launch();
        auto* popup = main.FindObjectOfType<RatePopup>();
        auto* updates = main.FindObjectOfType<UIUpdates>();
        ASSERT_TRUE(popup && updates);
        drive->Click(openFloor);
        ASSERT_TRUE(GameData::gameStarted) << "a tap on open floor starts play";
        EXPECT_FALSE(popup->IsShown()) << "one win short";

        // Every bead in its pixel: the game's own win path from there on.
        GameData::unpaintedPixelsGenerated.clear();
        EventsManager::OnPixelPainted(0);
        ASSERT_TRUE(drive->Until([&] { return updates->PlainClaimShown(); }, 300));
        drive->Frames(30);
        EXPECT_EQ(prefs.GetInt("CompletedPictures", 0), threshold);
        engine::Transform* plain =
            main.Find("ScreensCanvas")->transform().Find("WinScreen/NextLevelPanel/NextButton");
        ASSERT_NE(plain, nullptr);
        drive->Click(ScreenCentre(plain->gameObject()));
        ASSERT_TRUE(drive->Until([] { return GameData::currentLevel == 2; }, 300));
        drive->Frames(10);
        EXPECT_FALSE(popup->IsShown()) << "not before play of the next level starts";
        drive->Click(openFloor);
        ASSERT_TRUE(drive->Until([&] { return popup->IsShown(); }, 30)) << "the rate popup shows";

        engine::GameObject& notNow = popup->transform().Find("Backdrop/Card/NotNowButton")->gameObject();
        drive->Click(ScreenCentre(notNow));
        EXPECT_FALSE(popup->IsShown()) << "Not now closes it";
        EXPECT_EQ(prefs.GetInt("RateUs", -1), 1);
    }
    {
        engine::Scene& main = launch();
        auto* popup = main.FindObjectOfType<RatePopup>();
        ASSERT_NE(popup, nullptr);
        drive->Click(openFloor);
        drive->Frames(30);
        EXPECT_TRUE(GameData::gameStarted);
        EXPECT_FALSE(popup->IsShown()) << "a restart does not bring it back";
    }
}
