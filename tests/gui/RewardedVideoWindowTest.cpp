// The local network's rewarded video in the real game window under Xvfb: the kit starts and loads
// a video, a caller asks the video service for it as the game's buttons do, the overlay counts
// down, and a real click on its close button (xdotool) runs the reward callback once.

#include "core/GameData.h"
#include "engine/DataFolder.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "kit/AdStats.h"
#include "kit/AdsManager.h"
#include "kit/KitServices.h"
#include "kit/Tidewell.h"
#include "kit/local/LocalAdNetwork.h"
#include "kit/local/RewardedVideoOverlay.h"
#include "scene/GameScenes.h"
#include "support/GameTest.h"
#include "support/XServer.h"
#include "support/XWindowDriver.h"

#include <cstdlib>
#include <set>
#include <string>

using namespace beadloom;

namespace {
using RewardedVideoWindow = testing_support::GameTest;
} // namespace

TEST_F(RewardedVideoWindow, ARealClickOnTheCloseButtonRewardsOnce) {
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
    Quillon::LocalAdNetwork::Options network;
    network.loadLatencySeconds = 0.1;
    Quillon::KitServices::SetMediation(std::make_shared<Quillon::LocalAdNetwork>(network));

    engine::WindowOptions options;
    options.title = "Beadloom video";
    options.resizable = false;
    std::string why;
    auto window = engine::Window::Create(options, &why);
    ASSERT_NE(window, nullptr) << why;
    engine::GlRenderer renderer(window->Framebuffer());
    ASSERT_TRUE(renderer.IsReady());
    engine::Screen::SetWindowSize(window->DrawableWidth(), window->DrawableHeight());
    int rewards = 0;
    {
        engine::SceneManager manager;
        SceneServices services;
        services.window = window.get();
        services.renderer = &renderer;
        RegisterGameScenes(manager, services);
        Quillon::Tidewell::InstallAutomaticStart(manager);
        manager.LoadScene(kStartupSceneName);
        testing_support::XWindowDriver drive(x, *window, manager, "Beadloom video");

        // The kit starts on its own after the first scene and loads a video.
        ASSERT_TRUE(drive.Until(
            [&] {
                return manager.Current() != nullptr && manager.Current()->Name() == kMainSceneName &&
                       Quillon::AdsManager::IsRewardedReady();
            },
            900));
        auto* overlay = manager.Current()->FindObjectOfType<Quillon::RewardedVideoOverlay>(true);
        ASSERT_NE(overlay, nullptr);
        ASSERT_FALSE(overlay->IsShowing());

        ASSERT_TRUE(Quillon::AdsManager::ShowRewarded([&rewards] { ++rewards; }));
        ASSERT_TRUE(drive.Until([&] { return overlay->IsShowing(); }, 100, 1.0 / 60.0)) << "the video opens";
        // It counts down in steps of game time, with no way out until the end.
        std::set<std::string> countdown;
        ASSERT_TRUE(drive.Until(
            [&] {
                countdown.insert(overlay->CountdownText());
                return overlay->CloseButtonVisible();
            },
            200, 0.25))
            << "the close button appears at the end";
        EXPECT_GE(countdown.size(), 3u) << "the countdown runs";
        EXPECT_TRUE(overlay->IsShowing());
        EXPECT_EQ(rewards, 0) << "no reward before the close";

        const glm::vec2 at = overlay->CloseButtonScreenPoint();
        ASSERT_NO_FATAL_FAILURE(drive.Click(at, 0));
        ASSERT_TRUE(drive.Until([&] { return !overlay->IsShowing(); }, 60, 1.0 / 60.0))
            << "the click closes it";
        // Late notices and the reload that follows run no callback a second time.
        ASSERT_TRUE(drive.Until([] { return Quillon::AdsManager::IsRewardedReady(); }, 100));
        EXPECT_EQ(rewards, 1);
        EXPECT_EQ(Quillon::AdStats::shown.load(), 1);
        EXPECT_EQ(Quillon::AdStats::rewards.load(), 1);
    }
    EXPECT_EQ(rewards, 1);
    engine::DataFolder::SetOverride({});
    engine::PrefsStore::Main().Close();
}
