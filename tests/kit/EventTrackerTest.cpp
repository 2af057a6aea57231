/*
 * Drives the event tracker, the attribution log and the store review sequence through a headless
 * scene and checks what they log or write. The tracker tests start the kit with a fake mediation
 * SDK and then read the attribution file or the engine log. The review tests plug in a review
 * service whose operations finish at once, then alternate between waiting for the polling worker
 * and stepping a frame until the sequence ends. Settings have to be written before the first kit
 * call that logs, because the log threshold comes from them.
 */
#include "KitTest.h"

#include "engine/DataFolder.h"
#include "kit/EventTracker.h"
#include "kit/Review.h"
#include "kit/Tidewell.h"
#include "kit/TidewellSettings.h"
#include "kit/local/LocalAttributionService.h"
#include "kit/local/LocalStoreReview.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace kit_test {
namespace {

using engine::LogLevel;
using Quillon::EventTracker;

// Reads one JSON document per line. A file that cannot be opened gives an empty list, while a
// malformed line makes the parser throw and so fails the test.
std::vector<nlohmann::json> AttributionLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        out.push_back(nlohmann::json::parse(line));
    }
    return out;
}

class EventTrackerTest : public KitTest {
protected:
    // Starts the attribution stand-in as the kit's start-up does (the mediation SDK is a fake).
    void StartKit() {
        WriteSettings(R"("logLevel": "Info", "initializationDelay": 0)");
        // The settings are cached after their first read. A test that logged before calling this
        // has already filled the cache, so it is dropped to make the text just written count.
        Quillon::TidewellSettings::ResetForTests();
        InstallFake();
        Quillon::Tidewell::AutomaticStart(*scene);
        // The start runs over frames even with a delay of 0, so frames must pass before the notice
        // is raised; the fake never raises it by itself.
        Step(2);
        fake->OnSdkInitializedEvent.Raise();
        Step();
        ASSERT_TRUE(Quillon::Tidewell::isInitialized());
    }
};

TEST_F(EventTrackerTest, OnlyStages10_20And30GoToAttribution) {
    StartKit();
    // The values sit on and beside the forwarded stages: 9 and 11 surround 10, and 40 shows that
    // not every multiple of ten is sent.
    for (int stage : {0, 9, 10, 11, 20, 30, 40}) {
        EventTracker::ClearStage(stage, "Stage");
    }
    const auto lines = AttributionLines(Quillon::LocalAttributionService::File());
    std::vector<std::string> names;
    for (const auto& l : lines) {
        names.push_back(l.at("name"));
        EXPECT_TRUE(l.contains("time"));
        EXPECT_TRUE(l.at("fields").is_object());
    }
    // Comparing the whole list checks the order too and rules out duplicates.
    EXPECT_EQ(names, (std::vector<std::string>{"Stage10", "Stage20", "Stage30"}));
}

TEST_F(EventTrackerTest, LogsOnlyOnceTheKitHasStarted) {
    WriteSettings(R"("logLevel": "Info")");
    EventTracker::Initialize();
    EventTracker::ClearStage(3, "Stage");
    EventTracker::TryStage(3, "Stage");
    EventTracker::LogCustomEvent("e", nullptr);
    // Three messages for the three logging calls; Initialize adds none of its own here, it only
    // subscribes to the kit's start.
    EXPECT_EQ(log->Messages(LogLevel::Info),
              std::vector<std::string>(3, "[TIDEWELL][INFO] Event Tracker is NOT initialized!"));
    EXPECT_EQ(Quillon::Tidewell::OnTidewellInitialized.Count(), 1u) << "waits for the kit";

    log->Clear();
    StartKit();
    EXPECT_TRUE(EventTracker::IsInitialized());
    EXPECT_TRUE(log->Contains(LogLevel::Info, "[TIDEWELL][INFO] Initialize Event Tracker"));
    log->Clear();
    EventTracker::Initialize();
    EventTracker::ClearStage(3, "Stage");
    EventTracker::TryStage(4, "Stage");
    // The map iterates in key order, so the expected text below has a before b.
    const std::map<std::string, std::string> parameters{{"a", "1"}, {"b", "2"}};
    EventTracker::LogCustomEvent("bought", &parameters);
    EventTracker::LogCustomEvent("opened", nullptr);
    EXPECT_EQ(log->Messages(LogLevel::Info),
              (std::vector<std::string>{
                  "[TIDEWELL][INFO] Event Tracker is already initialized!",
                  "[TIDEWELL][INFO] Default Event Tracker: Cleared Stage 3",
                  "[TIDEWELL][INFO] Default Event Tracker: Trying Stage 4",
                  "[TIDEWELL][INFO] Default Event Tracker: bought logged with parameters: \na : 1\nb : 2\n",
                  "[TIDEWELL][INFO] Default Event Tracker: opened logged without any parameters",
              }));
}

TEST_F(EventTrackerTest, AttributionFileIsCappedAndRotatedOnceAndWriteFailuresOnlyWarn) {
    // The limit is in bytes and kept small so that 20 events overflow it and force a rotation.
    Quillon::LocalAttributionService service(400);
    for (int i = 0; i < 20; ++i) {
        service.SendEvent("Stage10");
    }
    const auto file = Quillon::LocalAttributionService::File();
    auto rotated = file;
    rotated += ".1";
    EXPECT_LE(std::filesystem::file_size(file), 400u);
    // file_size throws when the file is missing, so this line also proves that a rotation took
    // place.
    EXPECT_LE(std::filesystem::file_size(rotated), 400u);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".2"));

    // The regular file has to go first, since a directory cannot be created where a file stands.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file); // the file cannot be opened for writing
    service.SendEvent("Stage20");
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "cannot write \"Stage20\""));
}

// A store review whose operations the test completes, or whose request throws.
class ManualReview final : public Quillon::StoreReviewApi {
public:
    bool throwOnRequest = false;
    int requestError = 0;
    std::shared_ptr<Quillon::ReviewFlowOperation> request;
    std::shared_ptr<Quillon::ReviewOperation> launch;
    std::shared_ptr<Quillon::ReviewFlowOperation> RequestReviewFlow() override {
        // Throws before request is assigned, so the caller gets no operation to poll.
        if (throwOnRequest) {
            throw std::runtime_error("review service crashed");
        }
        request = std::make_shared<Quillon::ReviewFlowOperation>();
        request->error = requestError;
        request->done = true;
        return request;
    }
    // A non-null launch tells the tests that the sequence got past the request step.
    std::shared_ptr<Quillon::ReviewOperation> LaunchReviewFlow(const Quillon::ReviewInfo&) override {
        launch = std::make_shared<Quillon::ReviewOperation>();
        launch->done = true;
        return launch;
    }
    std::string ErrorName(int code) const override { return code == -1 ? "ApiNotAvailable" : "Other"; }
};

class ReviewTest : public KitTest {
protected:
    // Runs the review sequence to its end: the fake's operations are done at once, so each
    // polling worker ends at once and queues the next step.
    void RunReview() {
        // The worker is awaited before the step because it is what queues the next action, which
        // the frame then runs. The limit of 10 rounds keeps a sequence that never ends from
        // hanging the test.
        for (int i = 0; i < 10 && Quillon::Review::IsWorking(); ++i) {
            Quillon::Review::WaitForWorker();
            Step();
        }
    }
};

TEST_F(ReviewTest, RefusesAnOverlappingRequestAndRunsAgainAfterwards) {
    WriteSettings(R"("logLevel": "Info")");
    HostDispatcher();
    auto api = std::make_shared<ManualReview>();
    Quillon::KitServices::SetStoreReview(api);
    Quillon::Review::RequestReview();
    EXPECT_TRUE(Quillon::Review::IsWorking());
    // No frame has run since the first request, so that one is still in progress and this one is
    // refused.
    Quillon::Review::RequestReview();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "[TIDEWELL][WARN] Review is already working"));
    RunReview();
    EXPECT_NE(api->launch, nullptr);
    EXPECT_FALSE(Quillon::Review::IsWorking());

    // The second run uses the same service with a failing request: code -1 must reach the log as
    // the name from ErrorName. It also shows that the first run released the working state.
    api->requestError = -1;
    Quillon::Review::RequestReview();
    RunReview();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "[TIDEWELL][ERROR] ApiNotAvailable"));
}

TEST_F(ReviewTest, AnExceptionEndsTheSequenceWithoutBlockingLaterRequests) {
    WriteSettings("");
    HostDispatcher();
    auto api = std::make_shared<ManualReview>();
    api->throwOnRequest = true;
    Quillon::KitServices::SetStoreReview(api);
    Quillon::Review::RequestReview();
    // Checked without a step: the exception is caught and logged before RequestReview returns.
    EXPECT_TRUE(log->Contains(LogLevel::Error, "review service crashed"));
    EXPECT_FALSE(Quillon::Review::IsWorking());
    api->throwOnRequest = false;
    log->Clear();
    Quillon::Review::RequestReview();
    RunReview();
    // The default threshold lets warnings through, so a refused request would show up here.
    EXPECT_FALSE(log->Contains(LogLevel::Warning, "Review is already working"));
    EXPECT_NE(api->launch, nullptr);
}

} // namespace
} // namespace kit_test
