/*
 * Tests how the kit settings are found, parsed and validated. Lookup goes by file name first and
 * then falls back to a search of the JSON documents for the type marker; exactly one match is
 * required, and the result is cached. Parsing is tested directly with faulty texts, where a bad
 * value gives a logged error and leaves the default in place. Tests that do a second lookup with
 * other files have to reset the cache in between.
 */
#include "KitTest.h"

#include "kit/TidewellSettings.h"

namespace kit_test {
namespace {

using engine::LogLevel;
using Quillon::TidewellSettings;

class TidewellSettingsTest : public KitTest {};

TEST_F(TidewellSettingsTest, ReadsTheOneResourceWithItsFieldsAndDefaults) {
    WriteSettings(R"("logLevel": "Debug", "isTestMode": true, "initializationDelay": 0.5,
                     "adSettings": {"AOS_RV_AdUnitID": "u1", "adInitializationOrder": 273})");
    const TidewellSettings* s = TidewellSettings::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->logLevel, Quillon::LogLevel::Debug);
    EXPECT_TRUE(s->isTestMode);
    // Not in the written text, so this is the default, as is the ad delay of 2.0 checked below.
    EXPECT_TRUE(s->initializeOnLaunch);
    EXPECT_FLOAT_EQ(s->initializationDelay, 0.5f);
    EXPECT_EQ(s->adSettings.AOS_RV_AdUnitID, "u1");
    EXPECT_EQ(Quillon::RewardedPlace(s->adSettings.adInitializationOrder), 0);
    EXPECT_FLOAT_EQ(s->adSettings.adInitializationDelay, 2.0f);
    EXPECT_EQ(TidewellSettings::Instance(), s) << "cached";
}

TEST_F(TidewellSettingsTest, ZeroOrSeveralResourcesGiveTheErrorAndNoSettings) {
    const std::string error =
        "Found 0 or multiple TidewellSettingss in Resources folder. There should only be one.";
    // Nothing has been written, so the name lookup finds no file and the search by type, announced
    // by the info line, finds none either.
    EXPECT_EQ(TidewellSettings::Instance(), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "NOT found, search all"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, error));

    TidewellSettings::ResetForTests();
    log->Clear();
    WriteSettings("");
    // The same file name in another folder counts as a second match, because the lookup by name is
    // not tied to one folder.
    WriteSettings("", "Other/TidewellSettings.json");
    EXPECT_EQ(TidewellSettings::Instance(), nullptr);
    // The wider search is only for a name that matches nothing; two matches are an error straight
    // away.
    EXPECT_FALSE(log->Contains(LogLevel::Info, "NOT found, search all"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, error));
    // Without settings the ad settings are null, which callers have to expect, while the log level
    // falls back to Warning so that problems still show.
    EXPECT_EQ(TidewellSettings::GetAdSettings(), nullptr);
    EXPECT_EQ(TidewellSettings::GetLogLevel(), Quillon::LogLevel::Warning);
}

TEST_F(TidewellSettingsTest, SearchesEverythingForTheTypeWhenNoneHasTheName) {
    // WriteSettings adds the type marker, which is what identifies this file; the second one has a
    // gameId but no marker and must be passed over.
    WriteSettings(R"("gameId": "renamed")", "Config/kit.json");
    WriteResource("Config/other.json", R"({"gameId": "not settings"})");
    const TidewellSettings* s = TidewellSettings::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameId, "renamed");
    EXPECT_TRUE(log->Contains(LogLevel::Info, "NOT found, search all"));
}

TEST_F(TidewellSettingsTest, ProblemsNameTheFileLineOrFieldAndKeepDefaults) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\n  \"type\": \"TidewellSettings\",\n  \"logLevel\": \n}",
         "Settings/TidewellSettings.json: line 4"},
        {R"({"logLevel": "Loud"})", "logLevel: expected None, Error, Warning, Info or Debug"},
        {R"({"initializationDelay": -1})", "initializationDelay: expected a number of seconds"},
        {R"({"adSettings": {"adInitializationOrder": 85}})", "adSettings.adInitializationOrder"},
        // 2^32 + 161: refused as written, not wrapped to the valid 161.
        {R"({"adSettings": {"adInitializationOrder": 4294967457}})", "adSettings.adInitializationOrder"},
        {R"({"initializationDelay": 1e400})", "the settings cannot be read"},
        {R"({"sdkKey": "short"})", "sdkKey: the key is not 86 letters"},
        {R"({"attributionApiKey": "UPPER_CASE_KEY_123"})", "attributionApiKey: the key is not 18"},
        {R"({"attributionSecret": "xyz"})", "attributionSecret: the key is not 32 hexadecimal digits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log->Clear();
        // Parse is called directly, so neither the resource root nor the cache plays a part; the
        // name is only used in messages.
        const TidewellSettings s = TidewellSettings::Parse(c.text, "Settings/TidewellSettings.json");
        EXPECT_TRUE(log->Contains(LogLevel::Error, c.message));
        // These three defaults are checked in each case, so an error in one field must not disturb
        // the others.
        EXPECT_EQ(s.logLevel, Quillon::LogLevel::Warning);
        EXPECT_FLOAT_EQ(s.initializationDelay, 2.0f);
        EXPECT_EQ(s.adSettings.adInitializationOrder, Quillon::AdInitializationOrder::Order84);
    }
    log->Clear();
    // An unknown key, here a misspelled one, is only a warning, and the message names both the
    // file and the key.
    TidewellSettings::Parse(R"({"logLevl": "Info"})", "f.json");
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "f.json: logLevl: nothing reads this key"));
}

// The search by "type" reads every JSON document under the root: one whose "type" is not a string
// is simply not the settings.
TEST_F(TidewellSettingsTest, SearchByTypeSkipsDocumentsWhoseTypeIsNotAString) {
    // The marker text appears under another key, so a plain text match would wrongly count this
    // file. The number under "type" must be skipped without an exception, or the search would
    // never reach the real settings.
    WriteResource("Settings/Other.json", R"({"type": 5, "note": "TidewellSettings"})");
    WriteSettings(R"("gameId": "found")", "Settings/Renamed.json");
    const TidewellSettings* s = TidewellSettings::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameId, "found");
}

TEST_F(TidewellSettingsTest, RewardedPlaceFollowsTheOrderCode) {
    using Quillon::AdInitializationOrder;
    // Two codes share each of the three places, so the place does not tell which code was set.
    EXPECT_EQ(Quillon::RewardedPlace(AdInitializationOrder::Order273), 0);
    EXPECT_EQ(Quillon::RewardedPlace(AdInitializationOrder::Order266), 0);
    EXPECT_EQ(Quillon::RewardedPlace(AdInitializationOrder::Order161), 1);
    EXPECT_EQ(Quillon::RewardedPlace(AdInitializationOrder::Order98), 1);
    EXPECT_EQ(Quillon::RewardedPlace(AdInitializationOrder::Order140), 2);
    EXPECT_EQ(Quillon::RewardedPlace(AdInitializationOrder::Order84), 2);
}

TEST_F(TidewellSettingsTest, ShippedSettingsAreCleanAndHaveALocalAdUnit) {
    // Replaces the temporary root from SetUp with the real assets, before the first lookup caches
    // anything.
    engine::Resources::SetRoot(BEADLOOM_ASSETS_DIR);
    const TidewellSettings* s = TidewellSettings::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->adSettings.AOS_RV_AdUnitID.empty());
    // Warnings count as well, so an unknown key in the shipped file also fails the test.
    EXPECT_EQ(log->Count(LogLevel::Error) + log->Count(LogLevel::Warning), 0u);
}

} // namespace
} // namespace kit_test
