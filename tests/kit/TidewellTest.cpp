/*
 * Runs the kit's start from settings to the first rewarded ad, along with the privacy flags and
 * the main thread dispatcher that the start depends on. Recording versions of the social and
 * attribution SDKs write to the engine log, so their calls and the kit's own messages form one
 * sequence that can be checked by position. Time only advances when a test steps the scene, which
 * makes delays and timeouts exact. What other threads hand over runs in a later frame, so those
 * tests join the threads first and then step.
 */
#include "KitTest.h"

#include "kit/AdsManager.h"
#include "kit/EventTracker.h"
#include "kit/Privacy.h"
#include "kit/Tidewell.h"
#include "kit/local/LocalAdNetwork.h"

#include "engine/PrefsStore.h"
#include "kit/TidewellSettings.h"

#include <algorithm>
#include <thread>

namespace kit_test {
namespace {

using engine::LogLevel;
using Quillon::InitializationStatus;
using Quillon::Tidewell;

// Records the social and attribution start in the log, so the test reads one ordered record.
class RecordingSocial final : public Quillon::SocialSdk {
public:
    // Stays false even after Init, so the kit is never told that the SDK was already running.
    bool IsInitialized() const override { return false; }
    void Init(std::function<void(bool)> done) override {
        engine::Debug::Log("fake: social init");
        // Answers within the call, which fixes the place of the activation in the log: right after
        // the init and before attribution.
        done(true);
    }
    void ActivateApp() override { engine::Debug::Log("fake: social activate"); }
    void SetDataProcessingOptions(const std::vector<std::string>& options, int, int) override {
        dataProcessing = options;
    }
    // Starts with a value that no test expects, so that a call which was never made cannot pass
    // for an empty list.
    std::vector<std::string> dataProcessing{"unset"};
};

// Has no state of its own; its calls are visible only as log lines, so tests need no access to the
// instance the factory makes.
class RecordingAttribution final : public Quillon::AttributionSdk {
public:
    void Initialize(const std::string&, const std::string&) override {
        engine::Debug::Log("fake: attribution init");
    }
    void RegisterAppForAdNetworkAttribution() override {}
    void SendEvent(const std::string& name) override {
        engine::Debug::Log("fake: attribution event {}", name);
    }
    void ReportAdRevenue(const Quillon::AdInfo& info) override {
        engine::Debug::Log("fake: revenue {} {}", info.networkName, info.revenue);
    }
};

class TidewellTest : public KitTest {
protected:
    void InstallRecorders() {
        social = std::make_shared<RecordingSocial>();
        Quillon::KitServices::SetSocial(social);
        // Attribution is registered as a factory, so the object is created when the kit asks for
        // it, while the social SDK is a shared object the test can inspect.
        Quillon::KitServices::SetAttributionFactory([] { return std::make_shared<RecordingAttribution>(); });
    }
    // Index of the first plain line containing `text` (-1 when none).
    long IndexOf(const std::string& text) const {
        // Reads only lines at the engine's Info level; errors and warnings are not searched and do
        // not shift the index.
        const auto lines = log->Messages(LogLevel::Info);
        const auto it = std::find_if(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
        return it == lines.end() ? -1 : static_cast<long>(it - lines.begin());
    }
    std::shared_ptr<RecordingSocial> social;
};

// Logs the state as seen from inside the ready callback, which shows that the kit already counts
// as initialized when it notifies its subscribers.
void KitReady() {
    engine::Debug::Log("fake: kit ready, initialized {}", Tidewell::isInitialized());
}

TEST_F(TidewellTest, StartsAfterItsDelayWithEffectsInOrder) {
    // The Info level is needed because the order is read from the kit's own info lines. The ad
    // delay of 0 lets the first rewarded ad be created within the few frames the test runs.
    WriteSettings(R"("logLevel": "Info", "initializationDelay": 2.0,
                     "adSettings": {"AOS_RV_AdUnitID": "unit", "adInitializationDelay": 0})");
    InstallRecorders();
    Quillon::LocalAdNetwork::Options options;
    options.initDelayMilliseconds = 0;
    auto network = std::make_shared<Quillon::LocalAdNetwork>(options);
    Quillon::KitServices::SetMediation(network);
    Tidewell::OnTidewellInitialized.Subscribe(Tidewell::ReadyCallback(&KitReady));

    Tidewell::AutomaticStart(*scene);
    EXPECT_EQ(Tidewell::initializationStatus(), InitializationStatus::NotInitialized);
    // The delay is 2.0 s: at 1.9 s nothing may have started, and at 2.1 s, after the next step,
    // the start must be under way.
    StepSeconds(1.9);
    EXPECT_EQ(Tidewell::initializationStatus(), InitializationStatus::NotInitialized);
    StepSeconds(0.2);
    // Started: Initializing, or already Initialized when the SDK's worker answered within those
    // frames (it reports from its own thread, so which one is a race the test must not depend on).
    EXPECT_NE(Tidewell::initializationStatus(), InitializationStatus::NotInitialized);
    network->JoinWorkers(); // the SDK reported from its worker thread
    // The notice came from another thread, so the rest of the start runs in a frame; by the end of
    // this one the kit is initialized and the ad created.
    Step();
    EXPECT_TRUE(Tidewell::isInitialized());

    const long sdk = IndexOf("Initializing the ad mediation SDK");
    const long socialInit = IndexOf("fake: social init");
    const long activate = IndexOf("fake: social activate");
    const long attribution = IndexOf("fake: attribution init");
    const long banner = IndexOf("Tidewell 3.1.1");
    const long ready = IndexOf("fake: kit ready, initialized true");
    const long ads = IndexOf("Preparing Ads Manager");
    const long created = IndexOf("Createing Rewarded Ad");
    // Presence is checked first, because a missing line has index -1 and would satisfy a "less
    // than" check as the earlier of two.
    for (long i : {sdk, socialInit, activate, attribution, banner, ready, ads, created}) {
        EXPECT_GE(i, 0);
    }
    EXPECT_LT(sdk, socialInit);
    EXPECT_LT(socialInit, activate);
    EXPECT_LT(activate, attribution);
    EXPECT_LT(attribution, banner);
    EXPECT_LT(banner, ready);
    EXPECT_LT(ready, ads);
    EXPECT_LT(ads, created);
    EXPECT_EQ(Tidewell::OnTidewellInitialized.Count(), 0u) << "emptied after the raise";

    // The revenue of a showing is forwarded to attribution.
    log->Clear();
    network->OnRewardedAdRevenuePaidEvent.Raise("unit", {"unit", "local", 0.0});
    // Index 0 means it is the first info line after the clearing, and it is there without a frame
    // in between.
    EXPECT_EQ(IndexOf("fake: revenue local 0"), 0);

    // A second start is refused.
    log->Clear();
    // A manual start with this flag on gets a different warning, so it is switched off in the
    // cached settings to reach the refusal of a second start.
    Quillon::TidewellSettings::Instance()->initializeOnLaunch = false;
    Tidewell::Initialize();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Tidewell is already initialized or initializing!"));
}

TEST_F(TidewellTest, ManualStartWithInitializeOnLaunchOnlyWarns) {
    WriteSettings("");
    InstallFake();
    Tidewell::Initialize();
    EXPECT_TRUE(log->Contains(
        LogLevel::Warning,
        "[TIDEWELL][WARN] initializeOnLaunch is true. Please do not call Initialize() manually."));
    // The call has no effect beyond the warning: the start is not even scheduled as under way.
    EXPECT_EQ(Tidewell::initializationStatus(), InitializationStatus::NotInitialized);
}

TEST_F(TidewellTest, AnSdkThatNeverReportsLeavesItInitializingWithOneWarning) {
    WriteSettings(R"("initializationDelay": 0)");
    InstallFake(); // never raises its initialized notice
    Tidewell::AutomaticStart(*scene);
    // One second short of the 30 s limit: the kit is waiting and has not complained yet.
    StepSeconds(29.0);
    EXPECT_EQ(Tidewell::initializationStatus(), InitializationStatus::Initializing);
    EXPECT_EQ(log->Count(LogLevel::Warning), 0u);
    // Now 89 s in all. The limit has passed almost three times over, yet the warning must appear
    // once and the kit must go on waiting instead of giving up.
    StepSeconds(60.0);
    EXPECT_EQ(Tidewell::initializationStatus(), InitializationStatus::Initializing);
    EXPECT_EQ(log->Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "has not reported that it is initialized after 30 s"));
}

TEST_F(TidewellTest, WithoutSettingsTheKitStaysDownAndNoVideoIsReady) {
    InstallFake();
    Tidewell::AutomaticStart(*scene);
    // Longer than the default delay of 2 s, so a start that was merely postponed would have shown
    // by now.
    StepSeconds(5.0);
    EXPECT_EQ(Tidewell::initializationStatus(), InitializationStatus::NotInitialized);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Found 0 or multiple"));
    // The ad calls must answer false rather than fail, since the game may make them although the
    // kit never started.
    EXPECT_FALSE(Quillon::AdsManager::IsRewardedReady());
    EXPECT_FALSE(Quillon::AdsManager::ShowRewarded([] {}));
}

TEST_F(TidewellTest, BannerShowsLevelAndTestMode) {
    const std::string bar(18, '=');
    EXPECT_EQ(Tidewell::Banner(Quillon::LogLevel::Debug, false),
              "\n" + bar + " Tidewell 3.1.1 " + bar + "\n    Log Level: Debug\n    Test Mode: False\n" +
                  std::string(56, '=') + "\n");
    // Only the test mode line is looked for, as the comparison above already covers the full
    // layout.
    EXPECT_NE(Tidewell::Banner(Quillon::LogLevel::Warning, true).find("    Test Mode: True\n"),
              std::string::npos);
}

TEST_F(TidewellTest, ConsentStatusGivesPrivacyStringAndDataProcessing) {
    WriteSettings("");
    InstallFake();
    InstallRecorders();
    using Quillon::AttAuthorizationStatus;
    struct Case {
        AttAuthorizationStatus status;
        const char* ccpa;
        std::vector<std::string> options;
    };
    // Anything but Authorized is treated as a refusal, including a choice not made yet. The third
    // character of the privacy string changes together with the do-not-sell flag: N for
    // Authorized, Y for the rest.
    const Case cases[] = {
        {AttAuthorizationStatus::Authorized, "1YNN", {}},
        {AttAuthorizationStatus::Denied, "1YYN", {"LDU"}},
        {AttAuthorizationStatus::Restricted, "1YYN", {"LDU"}},
        {AttAuthorizationStatus::NotDetermined, "1YYN", {"LDU"}},
    };
    // The same fakes serve each row, so a call has to overwrite what the row before left behind.
    for (const Case& c : cases) {
        Quillon::Privacy::PrepareSettings(c.status);
        EXPECT_EQ(Quillon::Privacy::CCPA_STRING, c.ccpa);
        EXPECT_EQ(social->dataProcessing, c.options);
        EXPECT_EQ(fake->consent, c.status == AttAuthorizationStatus::Authorized);
        EXPECT_EQ(fake->doNotSell, c.status != AttAuthorizationStatus::Authorized);
    }
}

TEST_F(TidewellTest, ConsentStringsComeFromThePreferences) {
    // With nothing stored, both getters return a default instead of failing.
    EXPECT_EQ(Quillon::Privacy::TCString(), "");
    EXPECT_EQ(Quillon::Privacy::IS_GDPR_APPLICABLE(), 0);
    engine::PrefsStore::Main().SetString("IABTCF_TCString", "CPXxRfAPXxRfAAfKABENB-CgAAAAAAAAAAYgAAAAAAAA");
    engine::PrefsStore::Main().SetInt("IABTCF_gdprApplies", 1);
    // The same getters now give the stored values, so the preferences are read at each call and
    // not kept from the first one.
    EXPECT_EQ(Quillon::Privacy::TCString(), "CPXxRfAPXxRfAAfKABENB-CgAAAAAAAAAAYgAAAAAAAA");
    EXPECT_EQ(Quillon::Privacy::IS_GDPR_APPLICABLE(), 1);
}

class DispatcherTest : public KitTest {};

TEST_F(DispatcherTest, DrainsActionsQueuedWhileDrainingAndFromOtherThreads) {
    HostDispatcher();
    std::vector<int> order;
    // The first action queues another while the queue is being drained. Action 2 was already
    // waiting, so the new one runs after it, giving 1, 2, 3, but still within the same frame.
    Quillon::MainThreadDispatcher::Enqueue([&] {
        order.push_back(1);
        Quillon::MainThreadDispatcher::Enqueue([&] { order.push_back(3); });
    });
    Quillon::MainThreadDispatcher::Enqueue([&] { order.push_back(2); });
    Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Four threads with 250 actions each make 1000. A queue without proper locking would lose
        // some or crash.
        threads.emplace_back([&ran] {
            for (int i = 0; i < 250; ++i) {
                Quillon::MainThreadDispatcher::Enqueue([&ran] { ++ran; });
            }
        });
    }
    // All threads must have finished queuing before the step, otherwise one frame could not be
    // expected to run everything.
    for (auto& t : threads) {
        t.join();
    }
    Step();
    EXPECT_EQ(ran.load(), 1000);
    EXPECT_EQ(Quillon::MainThreadDispatcher::PendingCount(), 0u);
}

TEST_F(DispatcherTest, AnActionThatThrowsIsLoggedAndTheRestRun) {
    WriteSettings("");
    HostDispatcher();
    bool after = false;
    // The throwing action is queued first, so the second one runs only if the exception is caught
    // for each action and not around the whole drain.
    Quillon::MainThreadDispatcher::Enqueue([] { throw std::runtime_error("broken action"); });
    Quillon::MainThreadDispatcher::Enqueue([&] { after = true; });
    Step();
    EXPECT_TRUE(after);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "[TIDEWELL][ERROR] broken action"));
    // The host object must survive the exception, since later frames need it to drain the queue.
    EXPECT_NE(scene->Find(Quillon::MainThreadDispatcher::kHostName), nullptr);
}

} // namespace
} // namespace kit_test
