// The local network's rewarded video in the real game window under Xvfb: the kit starts and loads
// a video, a caller asks the video service for it as the game's buttons do, the overlay counts
// down, and a real click on its close button (xdotool) runs the reward callback once.

#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "kit/AdStats.h"
#include "kit/AdsManager.h"
#include "kit/KitServices.h"
#include "kit/Tidewell.h"
#include "kit/local/LocalAdNetwork.h"
#include "kit/local/RewardedVideoOverlay.h"
#include "support/GameWindowTest.h"

#include <memory>
#include <set>
#include <string>

namespace {
using RewardedVideoWindow = testing_support::GameWindowTest;
} // namespace

TEST_F(RewardedVideoWindow, ARealClickOnTheCloseButtonRewardsOnce) {
    Quillon::LocalAdNetwork::Options network;
    network.loadLatencySeconds = 0.1;
    Quillon::KitServices::SetMediation(std::make_shared<Quillon::LocalAdNetwork>(network));
    // Shared with the callback: the kit may hold it past the test body when an assertion ends it.
    const auto rewards = std::make_shared<int>(0);
    StartInWindow([](engine::SceneManager& manager) { Quillon::Tidewell::InstallAutomaticStart(manager); });

    // The kit starts on its own after the first scene and loads a video.
    ASSERT_TRUE(drive->Until([&] { return InMainScene() && Quillon::AdsManager::IsRewardedReady(); }, 900));
    auto* overlay = manager->Current()->FindObjectOfType<Quillon::RewardedVideoOverlay>(true);
    ASSERT_NE(overlay, nullptr);
    ASSERT_FALSE(overlay->IsShowing());

    ASSERT_TRUE(Quillon::AdsManager::ShowRewarded([rewards] { ++*rewards; }));
    ASSERT_TRUE(drive->Until([&] { return overlay->IsShowing(); }, 100, 1.0 / 60.0)) << "the video opens";
    // It counts down in steps of game time, with no way out until the end.
    std::set<std::string> countdown;
    ASSERT_TRUE(drive->Until(
        [&] {
            countdown.insert(overlay->CountdownText());
            return overlay->CloseButtonVisible();
        },
        200, 0.25))
        << "the close button appears at the end";
    EXPECT_GE(countdown.size(), 3u) << "the countdown runs";
    EXPECT_TRUE(overlay->IsShowing());
    EXPECT_EQ(*rewards, 0) << "no reward before the close";

    const glm::vec2 at = overlay->CloseButtonScreenPoint();
    ASSERT_NO_FATAL_FAILURE(drive->Click(at, 0));
    ASSERT_TRUE(drive->Until([&] { return !overlay->IsShowing(); }, 60, 1.0 / 60.0)) << "the click closes it";
    // Late notices and the reload that follows run no callback a second time.
    ASSERT_TRUE(drive->Until([] { return Quillon::AdsManager::IsRewardedReady(); }, 100));
    EXPECT_EQ(*rewards, 1);
    EXPECT_EQ(Quillon::AdStats::shown.load(), 1);
    EXPECT_EQ(Quillon::AdStats::rewards.load(), 1);
    // Ending the game runs it no more either.
    StopGame();
    EXPECT_EQ(*rewards, 1);
}
