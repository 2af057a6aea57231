/*
 * Checks that the costs, effects and texts of the upgrades and the durations of the boosters are
 * validated before play. Each case damages one field of the default settings and passes them
 * straight to the check, so no scene parts are built. Unlike a check that only reports, this one
 * also logs the error and asks the application to quit, and the test reads all three results.
 */
#include "scene/UpgradesBuilder.h"

#include "engine/Application.h"
#include "support/SceneTest.h"

using namespace beadloom;
using engine::LogLevel;

namespace {

class UpgradesBuilderTest : public testing_support::SceneTest {};

} // namespace

// Each bad table or duration is an error naming the key and stops the scene with exit code 3;
// the shipped values pass.
TEST_F(UpgradesBuilderTest, BadTablesAndDurationsStopTheScene) {
    // The defaults must pass first, without a quit request, because the cases below are built from
    // them.
    EXPECT_TRUE(CheckEconomySettings(MainSceneSettings{}));
    EXPECT_FALSE(engine::Application::QuitRequested());
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*damage)(MainSceneSettings&);
        const char* message;
    };
    // Levels count from 0: in {0, 55, 110, 100, 240, 320} the fault is 100 at level 3, after 110.
    // The default lists have six entries, so dropping the last of one leaves 5 against 6 and must
    // be reported as a mismatch. A duration of exactly 0 is refused, not only a negative one.
    const Case cases[] = {
        {"not increasing",
         [](MainSceneSettings& s) { s.upgrades.suckDelayCosts = {0, 40, 40, 160, 230, 310}; },
         "upgrades.suckDelayCosts is not increasing: 40 at level 2 after 40"},
        {"falling", [](MainSceneSettings& s) { s.upgrades.incomeCosts = {0, 55, 110, 100, 240, 320}; },
         "upgrades.incomeCosts is not increasing: 100 at level 3 after 110"},
        {"negative cost", [](MainSceneSettings& s) { s.upgrades.incomeCosts = {-5, 55, 110, 170, 240, 320}; },
         "upgrades.incomeCosts[0] is -5; a cost cannot be negative"},
        {"negative delay", [](MainSceneSettings& s) { s.upgrades.suckDelays[2] = -0.1f; },
         "upgrades.suckDelays[2] is -0.1; it cannot be negative"},
        {"negative income", [](MainSceneSettings& s) { s.upgrades.incomeMultipliers[1] = -1.0f; },
         "upgrades.incomeMultipliers[1] is -1"},
        {"short list", [](MainSceneSettings& s) { s.upgrades.suckDelays.pop_back(); },
         "upgrades.suckDelayCosts has 6 levels but upgrades.suckDelays has 5"},
        {"missing text", [](MainSceneSettings& s) { s.upgrades.suckDelayTexts.pop_back(); },
         "upgrades.suckDelayTexts has 5 levels but upgrades.suckDelayCosts has 6"},
        {"no time", [](MainSceneSettings& s) { s.boosters.speedSeconds = 0.0f; },
         "boosters.speedSeconds is 0; a booster must last more than 0 seconds"},
        {"negative time", [](MainSceneSettings& s) { s.boosters.incomeSeconds = -3.0f; },
         "boosters.incomeSeconds is -3"},
    };
    for (const Case& c : cases) {
        // Quit request and exit code outlive a case, so without this reset a case that failed to
        // stop the scene would go unnoticed.
        engine::Application::ResetForTests();
        MainSceneSettings settings;
        c.damage(settings);
        EXPECT_FALSE(CheckEconomySettings(settings)) << c.name;
        EXPECT_TRUE(engine::Application::QuitRequested()) << c.name;
        EXPECT_EQ(engine::Application::ExitCode(), 3) << c.name;
        EXPECT_TRUE(log->Contains(LogLevel::Error, c.message)) << c.name;
    }
}
