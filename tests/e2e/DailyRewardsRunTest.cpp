// The daily calendar through the runner: --now sets the wall clock, the built-in player claims a
// waiting reward on the start screen, and the report counts it.

#include "engine/PrefsStore.h"
#include "scene/MainSceneSettings.h"
#include "support/Process.h"
#include "support/SceneTest.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

nlohmann::json RunOn(const testing_support::TempDir& data, const std::string& now) {
    const std::string cmd = std::string("\"") + BEADLOOM_BINARY +
                            "\" --headless --autoplay --frames 150 --seed 5" + " --now " + now +
                            " --report - --data-dir \"" + data.Path().string() + "\" 2>/dev/null";
    const testing_support::ProcessRun run = testing_support::RunCommand(cmd);
    EXPECT_EQ(run.exitCode, 0) << now;
    return run.exitCode == 0 ? nlohmann::json::parse(run.out) : nlohmann::json::object();
}

// The coins the built-in player has spent on upgrade levels so far (it buys what it can pay).
int SpentOnUpgrades(const testing_support::TempDir& data) {
    engine::PrefsStore store;
    if (!store.Open(data.Path() / "prefs.sqlite3")) {
        return 0;
    }
    const beadloom::MainSceneSettings::Upgrades u;
    int spent = 0;
    for (int i = 1; i <= store.GetInt("DelayReductionUpgrade", 0); ++i) {
        spent += u.suckDelayCosts[static_cast<size_t>(i)];
    }
    for (int i = 1; i <= store.GetInt("IncomeUpgrade", 0); ++i) {
        spent += u.incomeCosts[static_cast<size_t>(i)];
    }
    return spent;
}

} // namespace

// Two consecutive local days (an hour apart, across midnight) give one claim each; a second run
// on the same day gives none. Local times without a zone keep the dates whatever the machine's
// zone is.
TEST(DailyRewardsRun, ConsecutiveDaysGiveOneClaimEach) {
    testing_support::TempDir data;
    struct Step {
        const char* now;
        int claims;
        int coins;
    };
    for (const Step& s : {Step{"2026-12-24T23:30:00", 1, 50}, Step{"2026-12-24T23:45:00", 0, 50},
                          Step{"2026-12-25T00:30:00", 1, 125}}) {
        const nlohmann::json report = RunOn(data, s.now);
        EXPECT_EQ(report["daily_claims"], s.claims) << s.now;
        EXPECT_EQ(report["coins"].get<int>() + SpentOnUpgrades(data), s.coins) << s.now;
    }
}
