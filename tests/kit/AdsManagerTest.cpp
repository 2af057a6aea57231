/*
 * Drives the rewarded video manager against a fake ad SDK that the tests steer by hand: they set
 * whether a video is ready and raise the loaded, failed, reward and hidden notices themselves.
 * SetUpManager brings the manager up in a fixed order of settings, fake, subscriptions and start,
 * and StepSeconds then moves time on for delays and retries. Outcomes are read from the fake's
 * record of loads and shows, the notice counters, the captured log and the AdStats totals.
 */
#include "KitTest.h"

#include "kit/AdStats.h"
#include "kit/AdsManager.h"

namespace kit_test {
namespace {

using engine::LogLevel;
using Quillon::AdsManager;

// File-wide counters outlive a single test, so SetUp clears them before each one.
int gBefore = 0;
int gAfter = 0;
int gLoaded = 0;
int gInitialized = 0;
void Before() {
    ++gBefore;
}
void After() {
    ++gAfter;
}
void LoadedNotice() {
    ++gLoaded;
}
void InitializedNotice() {
    ++gInitialized;
}

class AdsManagerTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        gBefore = gAfter = gLoaded = gInitialized = 0;
    }
    // Settings with the ad unit, the fake SDK, and the manager set up as the kit's start does.
    void SetUpManager(const std::string& unit = "unit") {
        WriteSettings(R"("adSettings": {"AOS_RV_AdUnitID": ")" + unit +
                      R"(", "adInitializationDelay": 0.5})");
        InstallFake();
        HostDispatcher();
        // Subscribing comes before Initialize because OnInitialized is raised once during the
        // start; a later subscriber would miss it.
        AdsManager::OnBeforeRewarded().Subscribe(AdsManager::Callback(&Before));
        AdsManager::OnAfterRewarded().Subscribe(AdsManager::Callback(&After));
        AdsManager::OnRewardedAdLoaded.Subscribe(AdsManager::Callback(&LoadedNotice));
        AdsManager::OnInitialized.Subscribe(AdsManager::Callback(&InitializedNotice));
        AdsManager::PrepareManager();
        AdsManager::Initialize(Quillon::AdType::All);
        // One second is longer than the 0.5 s start delay written above, so the start has finished
        // when this returns.
        StepSeconds(1.0);
    }
};

TEST_F(AdsManagerTest, BeforeSetUpNothingIsReadyAndShowingLogsTheUnit) {
    WriteSettings(R"("logLevel": "Info", "adSettings": {"AOS_RV_AdUnitID": "unit-7"})");
    EXPECT_FALSE(AdsManager::IsRewardedReady());
    EXPECT_FALSE(AdsManager::ShowRewarded([] {}));
    EXPECT_TRUE(log->Contains(LogLevel::Info,
                              "[TIDEWELL][INFO] ShowRewarded is called but rewarded ad is not "
                              "created or has been destroyed! - AD UNIT ID: unit-7"));
    EXPECT_TRUE(log->Contains(LogLevel::Info,
                              "IsRewardedReady is called but rewarded ad is not created or has "
                              "been destroyed - AD UNIT ID: unit-7"));
}

TEST_F(AdsManagerTest, SetUpCreatesTheRewardedAdLoadsItAndRaisesInitializedOnce) {
    SetUpManager();
    ASSERT_NE(AdsManager::RewardedAd(), nullptr);
    EXPECT_EQ(fake->loadTimes.size(), 1u);
    EXPECT_EQ(gInitialized, 1);
    // The subscribers are dropped once the notice has gone out, so a later raise could not run
    // them again.
    EXPECT_EQ(AdsManager::OnInitialized.Count(), 0u);
    AdsManager::Initialize(Quillon::AdType::All);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "AdsManager is already initializing or initialized!"));
    EXPECT_FALSE(AdsManager::CreateRewarded());
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Rewarded is already initialized!"));
    fake->Loaded();
    EXPECT_EQ(gLoaded, 1);
}

TEST_F(AdsManagerTest, WithAnEmptyAdUnitThereIsNoVideoButSetUpFinishes) {
    SetUpManager("");
    EXPECT_EQ(AdsManager::RewardedAd(), nullptr);
    EXPECT_FALSE(AdsManager::IsRewardedReady());
    EXPECT_EQ(gInitialized, 1);
    EXPECT_TRUE(fake->loadTimes.empty());
}

TEST_F(AdsManagerTest, AReadyVideoShowsOnceAndRewardsOnce) {
    SetUpManager();
    fake->ready = true;
    int rewarded = 0;
    // Refused even though a video is ready: without a callback nothing could be rewarded, so
    // nothing is shown.
    EXPECT_FALSE(AdsManager::ShowRewarded(nullptr));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Rewarding callback is not set properly!"));
    EXPECT_EQ(fake->shows, 0);

    EXPECT_TRUE(AdsManager::ShowRewarded([&] { ++rewarded; }));
    EXPECT_EQ(gBefore, 1);
    EXPECT_EQ(fake->shows, 1);
    fake->ready = false;
    // The callback is used up by the first reward. The second notice finds none and changes
    // neither the count nor the statistics.
    fake->Reward();
    fake->Reward();
    EXPECT_EQ(rewarded, 1);
    fake->Hidden();
    EXPECT_EQ(gAfter, 1);
    EXPECT_EQ(fake->loadTimes.size(), 2u) << "a completed showing loads the next video";
    fake->Reward(); // late, after hidden: already rewarded
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(Quillon::AdStats::shown.load(), 1);
    EXPECT_EQ(Quillon::AdStats::rewards.load(), 1);
}

TEST_F(AdsManagerTest, OnlyTheLatestCallbackRunsAndALateRewardNeverRunsANewerOne) {
    SetUpManager();
    fake->ready = true;
    int first = 0, second = 0, third = 0;
    EXPECT_TRUE(AdsManager::ShowRewarded([&] { ++first; }));
    // The second request replaces the first one's callback, so the single reward that follows goes
    // to `second` alone.
    EXPECT_TRUE(AdsManager::ShowRewarded([&] { ++second; }));
    fake->Reward();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // The next video is asked for before it has loaded; the late reward of the last one arrives.
    fake->ready = false;
    // A refused request must not leave its callback behind, or the late reward below would pay for
    // a video that was never shown.
    EXPECT_FALSE(AdsManager::ShowRewarded([&] { ++third; }));
    EXPECT_EQ(fake->loadTimes.size(), 2u) << "a show that finds nothing loaded asks for a load";
    fake->Reward();
    EXPECT_EQ(third, 0);
    fake->ready = true;
    EXPECT_TRUE(AdsManager::ShowRewarded([&] { ++third; }));
    fake->Reward();
    EXPECT_EQ(third, 1);
}

TEST_F(AdsManagerTest, FailedLoadsRetryAfter25_50_75_75SecondsAndASuccessResets) {
    SetUpManager();
    ASSERT_EQ(fake->loadTimes.size(), 1u);
    // The wait grows by 25 s with each failure in a row and stops at 75 s.
    const double expected[] = {25, 50, 75, 75};
    for (double delay : expected) {
        const size_t before = fake->loadTimes.size();
        const double failedAt = engine::Time::TimeSinceStart();
        fake->LoadFailed();
        // Brackets the retry: for a 25 s delay nothing may load by 24.9 s, and one load must have
        // happened by 25.1 s.
        StepSeconds(delay - 0.1);
        EXPECT_EQ(fake->loadTimes.size(), before) << "too early for the retry after " << delay << " s";
        StepSeconds(0.2);
        ASSERT_EQ(fake->loadTimes.size(), before + 1);
        EXPECT_NEAR(fake->loadTimes.back() - failedAt, delay, 0.05);
    }
    fake->Loaded();
    EXPECT_EQ(AdsManager::RewardedAd()->RetryAttempt(), 0);
    const double failedAt = engine::Time::TimeSinceStart();
    // After a success the count starts over, so this failure waits 25 s again and not 75 s.
    fake->LoadFailed();
    StepSeconds(25.1);
    EXPECT_NEAR(fake->loadTimes.back() - failedAt, 25.0, 0.05);
    // Four failures in the loop and one after the success.
    EXPECT_EQ(Quillon::AdStats::loadFailures.load(), 5);
}

} // namespace
} // namespace kit_test
