/*
 * Reads one document of good, bad, missing and unknown keys through a single reader and checks the
 * values, the messages and the counts. A value that is refused or missing leaves the caller's
 * variable as it was.
 */
#include "scene/SettingsReader.h"
#include "engine/Debug.h"

#include <gtest/gtest.h>

using beadloom::SettingsReader;
using engine::LogLevel;

TEST(SettingsReader, ReadsTypedValuesAndNamesTheKeyOfEveryBadOne) {
    const auto doc = nlohmann::json::parse(R"({
        "tube": {"suckDelay": 0.3, "speed": "fast", "clampX": [-5, 4, 2], "layers": [1, 2], "big": [1, 18446744073709551615]},
        "pool": {"size": 600, "negative": -3},
        "floor": {"color": "#f4e3d0", "bad": "pink", "on": true, "typo": 1}
    })");
    engine::LogCapture log;
    SettingsReader r(doc);
    // The starting values differ from those in the document, so a kept value can be told from one
    // that was read.
    float suck = 1.0f;
    float speed = 7.0f;
    int size = 10;
    int negative = 5;
    int missing = 42;
    glm::vec3 clamp{0.0f};
    engine::Color color = engine::Color::Black();
    engine::Color bad = engine::Color::Black();
    bool on = false;
    std::vector<int> layers;
    std::vector<int> big{7};
    r.Read("tube.suckDelay", suck, 0.0f);
    r.Read("tube.speed", speed);
    r.Read("tube.clampX", clamp);
    r.Read("tube.layers", layers, 0, 31);
    // The 1 in this list is good, but the second number is too large, so the whole list is refused
    // and {7} stays.
    r.Read("tube.big", big);
    r.Read("pool.size", size, 1, 2000);
    r.Read("pool.negative", negative, 0);
    r.Read("pool.missing", missing);
    r.Read("floor.color", color);
    r.Read("floor.bad", bad);
    r.Read("floor.on", on);
    // Must follow all the reads, since a key not read by then is reported; here that is
    // floor.typo.
    r.ReportUnread();
    EXPECT_FLOAT_EQ(suck, 0.3f);
    EXPECT_FLOAT_EQ(speed, 7.0f);
    EXPECT_EQ(clamp, glm::vec3(-5, 4, 2));
    EXPECT_EQ(layers, (std::vector<int>{1, 2}));
    EXPECT_EQ(size, 600);
    EXPECT_EQ(negative, 5);
    EXPECT_EQ(missing, 42);
    EXPECT_NEAR(color.r, 0xf4 / 255.0f, 1e-6f);
    EXPECT_EQ(bad, engine::Color::Black());
    EXPECT_TRUE(on);
    EXPECT_EQ(big, std::vector<int>{7});
    // The four are tube.speed, tube.big, pool.negative and floor.bad. A missing or unknown key
    // counts as a warning instead.
    EXPECT_EQ(r.ErrorCount(), 4);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "tube.big[1]: 18446744073709551615 is outside"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Settings/scene: pool.missing: missing"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Settings/scene: floor.typo: nothing reads this key"));
    EXPECT_EQ(r.WarningCount(), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "tube.speed: expected a number"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "pool.negative: -3 is outside"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "floor.bad: expected a colour"));
}
