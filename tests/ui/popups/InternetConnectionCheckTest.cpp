// The connection popup: shown by a failed check, at start, every five seconds and at each level
// preload; closed only by a retry with the network back.

#include "ui/popups/InternetConnectionCheck.h"
#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/RunStats.h"
#include "engine/GameObject.h"
#include "engine/platform/Network.h"
#include "engine/ui/Button.h"
#include "support/GameTest.h"
#include "ui/popups/PopupsTemplates.h"

using namespace beadloom;
using engine::NetworkReachability;

namespace {

class ConnectionCheck : public testing_support::GameTest {
protected:
    // The query and the requireNetwork flag are set inside the construction scope, so both are in
    // place before the first check at start.
    InternetConnectionCheck& Build(bool requireNetwork = true) {
        engine::Scene::ConstructionScope building(*scene);
        engine::GameObject& canvas = scene->CreateGameObject("Canvas");
        InternetConnectionCheck& check =
            PopupsTemplates::BuildConnectionPopup(*scene, canvas.transform(), PopupsLook{});
        check.requireNetwork = requireNetwork;
        // The lambda captures the fixture and reads its network field at call time, so a test can
        // change the connection after Build. Each check adds one to queries, which lets tests tell
        // a check that found nothing wrong from no check at all.
        check.reachability = [this] {
            ++queries;
            return network;
        };
        return check;
    }
    void Retry(InternetConnectionCheck& check) {
        check.transform()
            .Find("ConnectionPopup/Card/RetryButton")
            ->gameObject()
            .GetComponent<engine::Button>()
            ->onClick.Invoke();
    }
    NetworkReachability network = NetworkReachability::ReachableViaLocalAreaNetwork;
    int queries = 0;
};

TEST_F(ConnectionCheck, RetryWhileOfflineLeavesThePopupUpAndClosesItOnceOnline) {
    network = NetworkReachability::NotReachable;
    InternetConnectionCheck& check = Build();
    // Play is marked as running so that the failed check has something to stop; the flag must be
    // false after the first step.
    GameData::gameStarted = true;
    Step();
    EXPECT_TRUE(check.PopupShown()) << "the check at start";
    EXPECT_FALSE(GameData::gameStarted);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Initial Internet Check"));
    Retry(check);
    EXPECT_TRUE(check.PopupShown()) << "still offline";
    network = NetworkReachability::ReachableViaCarrierDataNetwork;
    // Six seconds is longer than the five-second period, so at least one periodic check sees the
    // network back and must still leave the popup up.
    StepSeconds(6.0);
    EXPECT_TRUE(check.PopupShown()) << "a reachable network does not close it by itself";
    Retry(check);
    EXPECT_FALSE(check.PopupShown());
    // The retry that failed while the popup was up must not count as another showing.
    EXPECT_EQ(RunStats::popupsShown["connection"], 1);
}

TEST_F(ConnectionCheck, ChecksEveryFiveSecondsAndAtEachLevelPreload) {
    InternetConnectionCheck& check = Build();
    Step();
    EXPECT_EQ(queries, 1);
    // The first query comes with the first step. From there 4.9 s is short of the period, 5.1 s is
    // past it, and the later 5.0 s reaches 10.1 s, past the second period.
    StepSeconds(4.9);
    EXPECT_EQ(queries, 1);
    StepSeconds(0.2);
    EXPECT_EQ(queries, 2);
    StepSeconds(5.0);
    EXPECT_EQ(queries, 3);
    EXPECT_FALSE(check.PopupShown());

    // Lost between two checks: the next level preload notices at once.
    network = NetworkReachability::NotReachable;
    GameData::gameStarted = true;
    // The event is raised directly with no scene step after it, so the fourth query and the popup
    // must both come from within this call.
    EventsManager::OnLevelPreload();
    EXPECT_EQ(queries, 4);
    EXPECT_TRUE(check.PopupShown());
    EXPECT_FALSE(GameData::gameStarted);
    // Play that restarts under the popup is stopped again by the next periodic check.
    GameData::gameStarted = true;
    // A full period passes with the popup already up, so checks have to continue while it shows.
    StepSeconds(5.0);
    EXPECT_FALSE(GameData::gameStarted);
    EXPECT_EQ(RunStats::popupsShown["connection"], 1) << "counted when it goes up, not at each check";
}

TEST_F(ConnectionCheck, AFailedQueryCountsAsReachableWithOneWarning) {
    network = NetworkReachability::Unknown;
    InternetConnectionCheck& check = Build();
    // Eleven seconds holds the check at start and those near 5 s and 10 s. Several unknown answers
    // must therefore produce a single warning, not one each.
    StepSeconds(11.0);
    EXPECT_FALSE(check.PopupShown());
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 1u);
}

TEST_F(ConnectionCheck, WithoutRequireNetworkNothingIsChecked) {
    network = NetworkReachability::NotReachable;
    InternetConnectionCheck& check = Build(false);
    GameData::gameStarted = true;
    // The time covers the start and one period, and the preload event follows, so every trigger
    // gets its chance to query.
    StepSeconds(6.0);
    EventsManager::OnLevelPreload();
    EXPECT_EQ(queries, 0);
    EXPECT_FALSE(check.PopupShown());
    EXPECT_TRUE(GameData::gameStarted);
}

TEST_F(ConnectionCheck, OfflineMakesTheEngineQueryUnreachable) {
    InternetConnectionCheck& check = Build();
    check.reachability = nullptr; // the engine's query
    engine::Network::SetProbe([] { return NetworkReachability::ReachableViaLocalAreaNetwork; });
    // The probe answers reachable, so the popup can only appear because the offline switch
    // overrides it.
    engine::Network::SetOffline(true);
    Step();
    EXPECT_TRUE(check.PopupShown());
}

} // namespace
