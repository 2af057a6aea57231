// The daily calendar through the runner: --now sets the wall clock, the built-in player claims a
// waiting reward on the start screen, and the report counts it.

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
        EXPECT_EQ(report["coins"], s.coins) << s.now;
    }
}
