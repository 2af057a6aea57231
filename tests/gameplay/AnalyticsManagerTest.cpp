/*
 * Raises level wins on the event hub and checks the count that AnalyticsManager keeps in the prefs
 * store and the stage event it sends out. The first win starts from an absent key; the later ones
 * start from a count written straight to the store, with a recording attribution SDK put in place
 * beforehand.
 */
#include "gameplay/AnalyticsManager.h"
#include "core/EventsManager.h"
#include "engine/PrefsStore.h"
#include "kit/Tidewell.h"
#include "support/GameTest.h"

#include <string>
#include <vector>

namespace beadloom {
namespace {

// Records the attribution events the stage tracker sends.
class RecordingAttribution final : public Quillon::AttributionSdk {
public:
    void Initialize(const std::string&, const std::string&) override {}
    void RegisterAppForAdNetworkAttribution() override {}
    void SendEvent(const std::string& name) override { events->push_back(name); }
    void ReportAdRevenue(const Quillon::AdInfo&) override {}
    std::vector<std::string>* events = nullptr;
};

class AnalyticsManagerTest : public testing_support::GameTest {};

TEST_F(AnalyticsManagerTest, CountsEveryWinAcrossSessionsAndSendsTheTenthStage) {
    auto& analytics = scene->CreateGameObject("Analytics").AddComponent<AnalyticsManager>();
    engine::PrefsStore& prefs = engine::PrefsStore::Main();
    EventsManager::OnLevelWon();
    EXPECT_EQ(prefs.GetInt(AnalyticsManager::kCompletedLevelsKey, 0), 1)
        << "absent key: the first win stores 1";

    // A later session: the stored count wins over the component's own.
    prefs.SetInt(AnalyticsManager::kCompletedLevelsKey, 8);
    // Zero here and 8 in the store tell the two sources apart: the next wins must give 9, 10 and
    // 11, while counting from this field would give 1, 2 and 3 and miss stage 10.
    analytics.completedLevels = 0;
    std::vector<std::string> events;
    auto attribution = std::make_shared<RecordingAttribution>();
    attribution->events = &events;
    Quillon::Tidewell::SetAttributionForTests(attribution);
    EventsManager::OnLevelWon(); // 9
    EventsManager::OnLevelWon(); // 10
    EventsManager::OnLevelWon(); // 11
    EXPECT_EQ(prefs.GetInt(AnalyticsManager::kCompletedLevelsKey, 0), 11);
    EXPECT_EQ(analytics.completedLevels, 11);
    EXPECT_EQ(events, std::vector<std::string>{"Stage10"});
}

} // namespace
} // namespace beadloom
