/*
 * Exercises the local ad network: loading with a delay and a fill rate, showing through a
 * presenter, and reporting its own start from a worker thread. A recorder subscribed to the
 * network's events turns each notice into a short string, so that a test compares whole sequences.
 * Loads are answered as game time passes, which is why the tests step the scene with a hosted
 * dispatcher, while the presenter is closed by hand to choose between a watched and an abandoned
 * video.
 */
#include "KitTest.h"

#include "kit/local/LocalAdNetwork.h"
#include "kit/local/RewardedVideoPresenter.h"

#include <algorithm>
#include <thread>

namespace kit_test {
namespace {

// Keeps the notices in order of arrival. It subscribes by its own address, so it must stay in
// place while the network can still raise events.
struct Recorder {
    std::vector<std::string> notices;
    void Loaded(const std::string&, const Quillon::AdInfo&) { notices.push_back("loaded"); }
    void Failed(const std::string&, const Quillon::AdErrorInfo&) { notices.push_back("load-failed"); }
    void DisplayFailed(const std::string&, const Quillon::AdErrorInfo&, const Quillon::AdInfo&) {
        notices.push_back("display-failed");
    }
    void Displayed(const std::string&, const Quillon::AdInfo&) { notices.push_back("displayed"); }
    void Hidden(const std::string&, const Quillon::AdInfo&) { notices.push_back("hidden"); }
    void Reward(const std::string&, const Quillon::AdReward&, const Quillon::AdInfo&) {
        notices.push_back("reward");
    }
    void Revenue(const std::string&, const Quillon::AdInfo& info) {
        // The cast drops the fraction, which keeps the text free of decimals: a revenue of 0.0
        // reads as "revenue local 0".
        notices.push_back("revenue " + info.networkName + " " +
                          std::to_string(static_cast<int>(info.revenue)));
    }
    void Attach(Quillon::MediationSdk& sdk) {
        sdk.OnRewardedAdLoadedEvent.Subscribe(this, &Recorder::Loaded);
        sdk.OnRewardedAdLoadFailedEvent.Subscribe(this, &Recorder::Failed);
        sdk.OnRewardedAdDisplayFailedEvent.Subscribe(this, &Recorder::DisplayFailed);
        sdk.OnRewardedAdDisplayedEvent.Subscribe(this, &Recorder::Displayed);
        sdk.OnRewardedAdHiddenEvent.Subscribe(this, &Recorder::Hidden);
        sdk.OnRewardedAdReceivedRewardEvent.Subscribe(this, &Recorder::Reward);
        sdk.OnRewardedAdRevenuePaidEvent.Subscribe(this, &Recorder::Revenue);
    }
};

// A presenter the test closes by hand.
class ManualPresenter final : public Quillon::RewardedVideoPresenter {
public:
    bool Present(Closed onClosed) override {
        closed = std::move(onClosed);
        return true;
    }
    bool IsShowing() const override { return static_cast<bool>(closed); }
    // The callback is taken out before it is called, so IsShowing is already false while it runs.
    // Needs an earlier Present that has not been closed yet.
    void Close(bool watched) { std::exchange(closed, nullptr)(watched); }
    Closed closed;
};

class LocalAdNetworkTest : public KitTest {
protected:
    void TearDown() override {
        // The current presenter is a plain pointer to an object on the test's stack, so it must
        // not outlive the test.
        Quillon::RewardedVideoPresenter::SetCurrent(nullptr);
        KitTest::TearDown();
    }
};

TEST_F(LocalAdNetworkTest, LoadsAfterItsLatencyByItsSeededFillRate) {
    HostDispatcher();
    Quillon::LocalAdNetwork::Options options;
    options.fillRate = 0.5;
    options.loadLatencySeconds = 1.0;
    // A fixed seed makes the fills repeatable, which the comparison with the second network relies
    // on.
    options.seed = 7;
    Quillon::LocalAdNetwork a(options);
    Recorder ra;
    ra.Attach(a);
    std::vector<std::string> units;
    for (int i = 0; i < 40; ++i) {
        units.push_back("u" + std::to_string(i));
        a.LoadRewardedAd(units.back());
    }
    StepSeconds(0.9);
    EXPECT_TRUE(ra.notices.empty()) << "nothing before the latency";
    StepSeconds(0.2);
    ASSERT_EQ(ra.notices.size(), 40u);
    const auto loaded = std::count(ra.notices.begin(), ra.notices.end(), "loaded");
    // A rate of 0.5 over 40 loads averages 20. The bounds accept 9 to 31, wide enough for chance
    // but not for a network that fills everything or nothing.
    EXPECT_GT(loaded, 8);
    EXPECT_LT(loaded, 32);

    Quillon::LocalAdNetwork b(options);
    Recorder rb;
    rb.Attach(b);
    // The units are requested in the same order, since the comparison covers the position of each
    // fill and failure.
    for (const auto& u : units) {
        b.LoadRewardedAd(u);
    }
    StepSeconds(1.1);
    EXPECT_EQ(rb.notices, ra.notices) << "the same seed gives the same fills";
}

TEST_F(LocalAdNetworkTest, ShowingGivesRewardThenHiddenOnlyWhenWatchedToTheEnd) {
    HostDispatcher();
    Quillon::LocalAdNetwork network;
    Recorder recorder;
    recorder.Attach(network);
    network.ShowRewardedAd("u");
    EXPECT_EQ(recorder.notices, (std::vector<std::string>{"display-failed"})) << "nothing loaded";

    network.LoadRewardedAd("u");
    StepSeconds(1.1);
    ASSERT_TRUE(network.IsRewardedAdReady("u"));
    recorder.notices.clear();
    // The ad is loaded but no presenter is set: the showing fails and the ad is kept for a later
    // try.
    network.ShowRewardedAd("u");
    EXPECT_EQ(recorder.notices, (std::vector<std::string>{"display-failed"})) << "no overlay";
    EXPECT_TRUE(network.IsRewardedAdReady("u"));

    ManualPresenter presenter;
    Quillon::RewardedVideoPresenter::SetCurrent(&presenter);
    recorder.notices.clear();
    network.ShowRewardedAd("u");
    // The ad is used up as soon as it is shown, not when it is closed, so the second showing below
    // needs a new load.
    EXPECT_FALSE(network.IsRewardedAdReady("u"));
    presenter.Close(true);
    EXPECT_EQ(recorder.notices,
              (std::vector<std::string>{"displayed", "revenue local 0", "reward", "hidden"}));

    network.LoadRewardedAd("u");
    StepSeconds(1.1);
    recorder.notices.clear();
    network.ShowRewardedAd("u");
    // Closing early drops only the reward; the display and its revenue are still reported.
    presenter.Close(false);
    EXPECT_EQ(recorder.notices, (std::vector<std::string>{"displayed", "revenue local 0", "hidden"}));
}

TEST_F(LocalAdNetworkTest, ReportsInitializedFromAWorkerThread) {
    Quillon::LocalAdNetwork::Options options;
    options.initDelayMilliseconds = 0;
    Quillon::LocalAdNetwork network(options);
    // The callback is a plain function pointer and cannot capture, so its results go to static
    // variables. They outlive a run, hence the reset of the counter below.
    static std::atomic<int> reported{0};
    static std::thread::id reporter;
    reported = 0;
    network.OnSdkInitializedEvent.Subscribe(Quillon::MediationSdk::InitializedCallback(+[] {
        reporter = std::this_thread::get_id();
        ++reported;
    }));
    network.InitializeSdk();
    // The worker must be finished before the checks, because reporter is an ordinary variable
    // written on that thread.
    network.JoinWorkers();
    EXPECT_EQ(reported.load(), 1);
    EXPECT_TRUE(network.IsInitialized());
    EXPECT_NE(reporter, std::this_thread::get_id());
}

} // namespace
} // namespace kit_test
