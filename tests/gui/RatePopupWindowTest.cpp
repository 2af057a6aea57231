// The real game in a real window under Xvfb, driven by xdotool: the win that reaches the rate
// threshold brings the rate popup once play of the next level starts, a click on "Not now" closes
// it, and after a restart it does not come back.

#include "core/AppData.h"
#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/DataFolder.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "scene/GameScenes.h"
#include "scene/MainSceneSettings.h"
#include "support/GameTest.h"
#include "support/XServer.h"
#include "support/XWindowDriver.h"
#include "ui/UIUpdates.h"
#include "ui/popups/RatePopup.h"

#include <cstdlib>
#include <string>

using namespace beadloom;

namespace {

using testing_support::ScreenCentre;

using RatePopupWindow = testing_support::GameTest;

} // namespace

TEST_F(RatePopupWindow, TheThresholdWinBringsItNotNowClosesItAndARestartKeepsItAway) {
    if (!testing_support::OnPath("Xvfb") || !testing_support::OnPath("xdotool")) {
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    }
    scene.reset();
    testing_support::XServer x;
    ASSERT_TRUE(x.Ready()) << "Xvfb did not start";
    setenv("DISPLAY", x.Display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    engine::PrefsStore& prefs = engine::PrefsStore::Main();
    ASSERT_TRUE(prefs.Open(dataDir->Path() / "prefs.sqlite3"));
    engine::DataFolder::SetOverride(dataDir->Path());
    prefs.SetString(AppData::GDPRAccepted, "true");
    // One win short of the shipped threshold.
    const int threshold = MainSceneSettings{}.popups.showWindowAfterLevel;
    prefs.SetInt("CompletedPictures", threshold - 1);

    engine::WindowOptions options;
    options.title = "Beadloom rate";
    options.resizable = false;
    std::string why;
    auto window = engine::Window::Create(options, &why);
    ASSERT_NE(window, nullptr) << why;
    engine::GlRenderer renderer(window->Framebuffer());
    ASSERT_TRUE(renderer.IsReady());
    engine::Screen::SetWindowSize(window->DrawableWidth(), window->DrawableHeight());
    // Starts the game in the window, presses Play and taps the open floor to start play.
    auto launch = [&](engine::SceneManager& manager,
                      testing_support::XWindowDriver& drive) -> engine::Scene& {
        SceneServices services;
        services.headless = false;
        services.window = window.get();
        services.renderer = &renderer;
        RegisterGameScenes(manager, services);
        manager.LoadScene(kStartupSceneName);
        EXPECT_TRUE(drive.Until(
            [&] { return manager.Current() != nullptr && manager.Current()->Name() == kMainSceneName; },
            600));
        drive.Frames(10);
        engine::Scene& main = *manager.Current();
        drive.Click(ScreenCentre(*main.Find("PlayButton")));
        return main;
    };
    const glm::vec2 openFloor{static_cast<float>(engine::Screen::Width()) * 0.5f,
                              static_cast<float>(engine::Screen::Height()) * 0.62f};
    {
        engine::SceneManager manager;
        testing_support::XWindowDriver drive(x, *window, manager, "Beadloom rate");
        engine::Scene& main = launch(manager, drive);
        auto* popup = main.FindObjectOfType<RatePopup>();
        auto* updates = main.FindObjectOfType<UIUpdates>();
        ASSERT_TRUE(popup && updates);
        drive.Click(openFloor);
        ASSERT_TRUE(GameData::gameStarted) << "a tap on open floor starts play";
        EXPECT_FALSE(popup->IsShown()) << "one win short";

        // Every bead in its pixel: the game's own win path from there on.
        GameData::unpaintedPixelsGenerated.clear();
        EventsManager::OnPixelPainted(0);
        ASSERT_TRUE(drive.Until([&] { return updates->PlainClaimShown(); }, 300));
        drive.Frames(30);
        EXPECT_EQ(prefs.GetInt("CompletedPictures", 0), threshold);
        engine::Transform* plain =
            main.Find("ScreensCanvas")->transform().Find("WinScreen/NextLevelPanel/NextButton");
        ASSERT_NE(plain, nullptr);
        drive.Click(ScreenCentre(plain->gameObject()));
        ASSERT_TRUE(drive.Until([] { return GameData::currentLevel == 2; }, 300));
        drive.Frames(10);
        EXPECT_FALSE(popup->IsShown()) << "not before play of the next level starts";
        drive.Click(openFloor);
        ASSERT_TRUE(drive.Until([&] { return popup->IsShown(); }, 30)) << "the rate popup shows";

        engine::GameObject& notNow = popup->transform().Find("Backdrop/Card/NotNowButton")->gameObject();
        drive.Click(ScreenCentre(notNow));
        EXPECT_FALSE(popup->IsShown()) << "Not now closes it";
        EXPECT_EQ(prefs.GetInt("RateUs", -1), 1);
    }
    {
        engine::SceneManager manager;
        testing_support::XWindowDriver drive(x, *window, manager, "Beadloom rate");
        engine::Scene& main = launch(manager, drive);
        auto* popup = main.FindObjectOfType<RatePopup>();
        ASSERT_NE(popup, nullptr);
        drive.Click(openFloor);
        drive.Frames(30);
        EXPECT_TRUE(GameData::gameStarted);
        EXPECT_FALSE(popup->IsShown()) << "a restart does not bring it back";
    }
    engine::DataFolder::SetOverride({});
    prefs.Close();
}
