/*
 * Checks how the scene settings are read from JSON text and written back. The shipped file is
 * compared with the defaults, a partial document must change only what it names, and a table of
 * bad documents must leave the defaults as they are. Settings are compared through their JSON
 * form, which covers all the written keys at once, and the messages are caught by a log capture
 * that has to exist before the parsing starts.
 */
#include "scene/MainSceneSettings.h"
#include "engine/Debug.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

using beadloom::MainSceneSettings;
using engine::LogLevel;

namespace {

// Returns an empty string when the file cannot be opened, which the test using it must rule out
// before parsing.
std::string ShippedText() {
    std::ifstream in(std::string(BEADLOOM_ASSETS_DIR) + "/Settings/scene.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// The defaults are the shipped values: every key of the file, with the same value, and nothing
// in the file that the code does not read.
TEST(MainSceneSettings, ShippedFileHoldsExactlyTheDefaults) {
    const std::string text = ShippedText();
    ASSERT_FALSE(text.empty());
    const nlohmann::json defaults = MainSceneSettings{}.ToJson();
    // Compares the raw file, so a missing, extra or different key shows here whatever the settings
    // parser does with it. Parsing the same text below then shows that the parser finds nothing to
    // complain about.
    EXPECT_EQ(nlohmann::json::parse(text), defaults) << "defaults as the file would write them:\n"
                                                     << defaults.dump(2);
    engine::LogCapture log;
    const MainSceneSettings read = MainSceneSettings::Parse(text);
    EXPECT_EQ(read.ToJson(), defaults);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(MainSceneSettings, ReadsGoodValuesAndKeepsTheRest) {
    engine::LogCapture log;
    const auto s =
        MainSceneSettings::Parse(R"({"tube": {"suckDelay": 0.3}, "hud": {"nameTag": {"fontSize": 40}}})");
    EXPECT_FLOAT_EQ(s.tube.suckDelay, 0.3f);
    EXPECT_FLOAT_EQ(s.hud.nameTag.fontSize, 40.0f);
    // The tube section is present but lacks this key, so the default stays and a warning names it.
    EXPECT_FLOAT_EQ(s.tube.radius, MainSceneSettings{}.tube.radius);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Settings/scene: tube.radius: missing"));
}

// Each bad document keeps every default and names the file and the key (or the section).
TEST(MainSceneSettings, BadDocumentsKeepTheDefaultsAndNameTheKey) {
    struct Case {
        const char* text;
        LogLevel level;
        const char* message;
    };
    // The numbers probe different stages. 1e300 fits a double and fails the range check, while
    // 1e400 does not fit and makes the whole document unreadable. 18446744073709551615 is the
    // largest unsigned 64-bit value and -9223372036854775808 the smallest signed one, so both must
    // be refused without wrapping into the range. 600.5 lies within 1 .. 5000 but is not whole.
    // The misspelt keys and the empty object are only warnings.
    const Case cases[] = {
        {"{", LogLevel::Error, "test.json: not valid JSON"},
        {"", LogLevel::Error, "test.json: not valid JSON"},
        {"[]", LogLevel::Error, "test.json: (the document): expected an object of settings, found array"},
        {"null", LogLevel::Error, "test.json: (the document): expected an object of settings, found null"},
        {R"({"tube": []})", LogLevel::Error, "test.json: tube: expected an object of settings, found array"},
        {R"({"hud": {"nameTag": 3}})", LogLevel::Error, "test.json: hud.nameTag: expected an object"},
        {R"({"tube": {"suckDelay": "fast"}})", LogLevel::Error,
         "test.json: tube.suckDelay: expected a number"},
        {R"({"tube": {"suckDelay": -1}})", LogLevel::Error,
         "test.json: tube.suckDelay: -1 is outside 0 .. 10"},
        {R"({"camera": {"fieldOfView": 1e300}})", LogLevel::Error, "camera.fieldOfView: 1e+300 is outside"},
        {R"({"camera": {"fieldOfView": 1e400}})", LogLevel::Error, "test.json: cannot be read"},
        {R"({"beads": {"poolSize": 18446744073709551615}})", LogLevel::Error,
         "beads.poolSize: 18446744073709551615 is outside 1 .. 5000"},
        {R"({"beads": {"poolSize": -9223372036854775808}})", LogLevel::Error,
         "beads.poolSize: -9223372036854775808 is outside"},
        {R"({"beads": {"poolSize": 600.5}})", LogLevel::Error, "beads.poolSize: expected a whole number"},
        {R"({"tube": {"mouthSize": [1, 2]}})", LogLevel::Error, "tube.mouthSize: expected [x, y, z]"},
        {R"({"tube": {"color": "white"}})", LogLevel::Error, "tube.color: expected a colour"},
        {R"({"extras": {"fillPixels": 1}})", LogLevel::Error, "extras.fillPixels: expected true or false"},
        {R"({"tube": {"suckDelai": 0.3}})", LogLevel::Warning,
         "test.json: tube.suckDelai: nothing reads this key"},
        {R"({"tubes": {"suckDelay": 0.3}})", LogLevel::Warning, "test.json: tubes: nothing reads this key"},
        {R"({})", LogLevel::Warning, "test.json: tube.suckDelay: missing"},
    };
    const nlohmann::json defaults = MainSceneSettings{}.ToJson();
    for (const Case& c : cases) {
        // A new capture for each case, so a message logged by an earlier case cannot satisfy this
        // one.
        engine::LogCapture log;
        const MainSceneSettings s = MainSceneSettings::Parse(c.text, "test.json");
        // The whole settings are compared, so one bad value must not disturb its neighbours
        // either.
        EXPECT_EQ(s.ToJson(), defaults) << c.text;
        EXPECT_TRUE(log.Contains(c.level, c.message)) << c.text << " should log: " << c.message;
    }
}
