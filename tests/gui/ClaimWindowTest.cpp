// The real game in a real window under Xvfb, driven by xdotool: Play is clicked on the start
// screen, level 1 is won, and a click on the plain claim flies the coins into the counter, stores
// the balance and starts level 2.

#include "core/AppData.h"
#include "core/EventsManager.h"
#include "core/GameData.h"
#include "economy/CoinsManager.h"
#include "engine/DataFolder.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scene/GameScenes.h"
#include "support/GameTest.h"
#include "support/XServer.h"
#include "support/XWindowDriver.h"
#include "ui/UIUpdates.h"

#include <glm/vec4.hpp>

#include <cstdlib>
#include <string>

using namespace beadloom;

namespace {

using testing_support::ScreenCentre;

using ClaimWindow = testing_support::GameTest;

} // namespace

TEST_F(ClaimWindow, AClickOnThePlainClaimStoresTheCoinsAndStartsTheNextLevel) {
    if (!testing_support::OnPath("Xvfb") || !testing_support::OnPath("xdotool")) {
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    }
    scene.reset();
    testing_support::XServer x;
    ASSERT_TRUE(x.Ready()) << "Xvfb did not start";
    setenv("DISPLAY", x.Display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(engine::PrefsStore::Main().Open(dataDir->Path() / "prefs.sqlite3"));
    engine::DataFolder::SetOverride(dataDir->Path());
    // The consent was given on an earlier start: its panel is not what this test is about.
    engine::PrefsStore::Main().SetString(AppData::GDPRAccepted, "true");

    engine::WindowOptions options;
    options.title = "Beadloom claim";
    options.resizable = false;
    std::string why;
    auto window = engine::Window::Create(options, &why);
    ASSERT_NE(window, nullptr) << why;
    engine::GlRenderer renderer(window->Framebuffer());
    ASSERT_TRUE(renderer.IsReady());
    engine::Screen::SetWindowSize(window->DrawableWidth(), window->DrawableHeight());
    {
        engine::SceneManager manager;
        SceneServices services;
        services.headless = false;
        services.window = window.get();
        services.renderer = &renderer;
        RegisterGameScenes(manager, services);
        manager.LoadScene(kStartupSceneName);
        testing_support::XWindowDriver drive(x, *window, manager, "Beadloom claim");

        ASSERT_TRUE(drive.Until(
            [&] {
                return manager.Current() != nullptr && manager.Current()->Name() == kMainSceneName &&
                       GameData::currentLevel == 1;
            },
            600));
        engine::Scene& main = *manager.Current();
        drive.Frames(10);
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
        drive.Click(ScreenCentre(*play));
        ASSERT_FALSE(start->ActiveInHierarchy()) << "Play leaves the start screen";

        // Every bead in its pixel: the game's own win path from there on (save, win screen, panel).
        GameData::unpaintedPixelsGenerated.clear();
        EventsManager::OnPixelPainted(0);
        ASSERT_TRUE(drive.Until([&] { return updates->PlainClaimShown(); }, 300)) << "the plain claim shows";
        drive.Frames(30); // the panel's fade settles
        const std::string label =
            plain->transform().Find("Label")->gameObject().GetComponent<engine::Text>()->text;
        ASSERT_EQ(label.rfind("CLAIM ", 0), 0u) << label;
        const int award = std::stoi(label.substr(6));
        ASSERT_GT(award, 0);
        EXPECT_EQ(coins->PlayerCoins(), 0);

        drive.Click(ScreenCentre(*plain));
        ASSERT_TRUE(drive.Until([] { return GameData::currentLevel == 2; }, 300))
            << "the claim starts level 2";
        drive.Frames(10);
        EXPECT_EQ(coins->PlayerCoins(), award);
        EXPECT_EQ(counter->GetComponent<engine::Text>()->text, CoinsManager::FormatCoins(award));
        EXPECT_EQ(engine::PrefsStore::Main().GetInt("Coins", -1), award);
        EXPECT_FALSE(plain->ActiveInHierarchy());
    }
    engine::DataFolder::SetOverride({});
    engine::PrefsStore::Main().Close();
}
