/*
 * Builds the daily rewards from good and bad settings and checks that a bad reward list gives no
 * calendar, a logged error and a request to quit. The fixture's helper wraps the build in a
 * construction scope, and the test feeds it settings parsed from short JSON texts, then the
 * defaults. The quit request and exit code are shared by the whole program, so they are reset
 * before each build.
 */
#include "scene/DailyRewardsBuilder.h"

#include "economy/DailyCalendar.h"
#include "engine/Application.h"
#include "scene/ScreensBuilder.h"
#include "support/SceneTest.h"

using namespace beadloom;
using engine::LogLevel;

namespace {

class DailyRewardsBuilderTest : public testing_support::SceneTest {
protected:
    // The context and the empty services and screens live only for this call, so what is returned
    // must not be used to reach them.
    DailyRewardsParts Build(const MainSceneSettings& settings) {
        const SceneServices services;
        const SceneContext ctx{*scene, settings, services, {}};
        const ScreensParts screens;
        engine::Scene::ConstructionScope building(*scene);
        return BuildDailyRewards(ctx, screens);
    }
};

} // namespace

// A reward list from the settings file that is not a week of non-negative rewards is an error
// naming the key, and the scene refuses to start (exit code 3) without a calendar.
TEST_F(DailyRewardsBuilderTest, BadRewardListStopsTheScene) {
    struct Case {
        const char* rewards;
        const char* message;
    };
    const Case cases[] = {
        {"[]", "dailyRewards.rewards is empty"},
        {"[50, 75, 100]", "dailyRewards.rewards has 3 days; the calendar has 7"},
        {"[50, 75, 100, -150, 200, 300, 600]",
         "dailyRewards.rewards[3] is -150; a reward cannot be negative"},
    };
    for (const Case& c : cases) {
        // Without the reset, the quit request of the first case would satisfy the checks of the
        // later ones.
        engine::Application::ResetForTests();
        // The text is closed around the list: "[]" becomes {"dailyRewards": {"rewards": []}}.
        const MainSceneSettings settings =
            MainSceneSettings::Parse(std::string(R"({"dailyRewards": {"rewards": )") + c.rewards + "}}");
        const DailyRewardsParts parts = Build(settings);
        EXPECT_EQ(parts.calendar, nullptr) << c.rewards;
        EXPECT_TRUE(engine::Application::QuitRequested()) << c.rewards;
        EXPECT_EQ(engine::Application::ExitCode(), 3) << c.rewards;
        EXPECT_TRUE(log->Contains(LogLevel::Error, std::string("Settings/scene: ") + c.message)) << c.rewards;
    }
    // Clears the failure of the last case, or the check that no quit was requested would fail for
    // good settings.
    engine::Application::ResetForTests();
    const DailyRewardsParts parts = Build(MainSceneSettings{});
    ASSERT_NE(parts.calendar, nullptr);
    EXPECT_EQ(parts.calendar->TotalDays(), 7);
    EXPECT_FALSE(engine::Application::QuitRequested());
}
