#include "level/LevelProgressKeeper.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/PlayerData.h"
#include "level/ImageGenerator.h"
#include "level/ImagePixel.h"
#include "level/Level.h"
#include "level/LevelLoader.h"
#include "level/LevelProgressRecord.h"
#include "level/XMLLoader.h"
#include "support/SceneTest.h"

#include "engine/PrefsStore.h"
#include "engine/Resources.h"
#include "engine/render/AssetCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using beadloom::EventsManager;
using beadloom::GameData;
using beadloom::Level;
using beadloom::LevelProgressKeeper;
using beadloom::LevelProgressRecord;
using engine::LogLevel;
using engine::PrefsStore;

namespace {

const std::string Key(beadloom::PlayerData::Keys::LevelProgress);

// The good pack's level 1 ("heart", 300 pixels) and 2 ("star"), loaded through the real loader
// with the keeper hooked in as the scene does; the "beads" and "palette" record what they get.
class LevelProgressKeeperTest : public testing_support::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        EventsManager::ResetAllForTests();
        GameData::ResetForTests();
        ASSERT_TRUE(PrefsStore::Main().Open(dataDir->Path() / "prefs.sqlite3"));
        _oldRoot = engine::Resources::Root();
        engine::Resources::SetRoot(std::filesystem::path(BEADLOOM_TEST_FIXTURES) / "levels" / "good");
        engine::GameObject& canvas = scene->CreateGameObject("PictureCanvas");
        generator = &scene->CreateGameObject("ImageGenerator").AddComponent<beadloom::ImageGenerator>();
        generator->CreatePixels(canvas.transform(), 1.0f);
        NewRun();
    }
    void TearDown() override {
        scene.reset();
        PrefsStore::Main().Close();
        engine::AssetCache::Clear();
        beadloom::XMLLoader::Clear();
        engine::Resources::SetRoot(_oldRoot);
        EventsManager::ResetAllForTests();
        GameData::ResetForTests();
        SceneTest::TearDown();
    }

    // A fresh keeper and loader, as at the start of a run (the store keeps what was written).
    void NewRun() {
        if (keeper != nullptr) {
            scene->Destroy(keeper->gameObject());
            scene->Destroy(loader->gameObject());
            Step(1);
        }
        keeper = &scene->CreateGameObject("Keeper").AddComponent<LevelProgressKeeper>();
        keeper->imageGenerator = generator;
        loader = &scene->CreateGameObject("Loader").AddComponent<beadloom::LevelLoader>();
        loader->imageGenerator = generator;
        loader->levelBuilt = [this](const Level& record, bool fromCollection,
                                    std::vector<std::string>& colors) {
            keeper->LevelBuilt(record, fromCollection, colors);
        };
        loader->spawnPellets = [this](std::vector<std::string>& colors, const auto&) {
            beads = static_cast<int>(std::count_if(colors.begin(), colors.end(), [](const std::string& c) {
                return Level::IsPaintableCell(c);
            }));
        };
        loader->Initialize();
    }

    // Paints the next `n` unassigned pixels as the painter and a bead's arrival would.
    void Paint(int n) {
        for (int i = 0; i < n && !GameData::unpaintedPixelsGenerated.empty(); ++i) {
            beadloom::ImagePixel* pixel = GameData::unpaintedPixelsGenerated.front();
            GameData::unpaintedPixelsGenerated.erase(GameData::unpaintedPixelsGenerated.begin());
            pixel->PaintPixel();
        }
    }
    LevelProgressRecord Stored() const {
        const auto record = LevelProgressRecord::Decode(PrefsStore::Main().GetString(Key, ""));
        EXPECT_TRUE(record.has_value());
        return record.value_or(LevelProgressRecord{});
    }
    int PaintedPixels() const {
        return static_cast<int>(std::count_if(generator->imagePixels.begin(), generator->imagePixels.end(),
                                              [](const auto& p) { return p.Get() && p.Get()->Painted(); }));
    }

    beadloom::ImageGenerator* generator = nullptr;
    beadloom::LevelLoader* loader = nullptr;
    LevelProgressKeeper* keeper = nullptr;
    int beads = -1;
    std::filesystem::path _oldRoot;
};

} // namespace

TEST_F(LevelProgressKeeperTest, WritesAtMostEveryHalfSecondAndAtOnceAtTheWin) {
    ASSERT_TRUE(loader->LoadLevel(1));
    EXPECT_EQ(keeper->Writes(), 1); // the load itself
    EXPECT_EQ(Stored().level, 1);
    EXPECT_EQ(Stored().imageID, "heart");
    EXPECT_EQ(Stored().PaintedCount(), 0);

    Step(40); // more than half a second since the load
    Paint(3);
    Step(1);
    EXPECT_EQ(keeper->Writes(), 2);
    EXPECT_EQ(Stored().PaintedCount(), 3);
    // Painting every frame: the store hears of it once per half second, never later.
    for (int frame = 0; frame < 60; ++frame) {
        Paint(1);
        Step(1);
        EXPECT_GE(Stored().PaintedCount(), PaintedPixels() - 31) << frame;
    }
    EXPECT_EQ(keeper->Writes(), 3); // one second: the write after the pause and one more
    Step(30);
    EXPECT_EQ(Stored().PaintedCount(), 63);
    const int writes = keeper->Writes();
    Step(60); // nothing changes, nothing is written
    EXPECT_EQ(keeper->Writes(), writes);

    Paint(1);
    Step(1); // long after the last write: at once
    EXPECT_EQ(Stored().PaintedCount(), 64);
    Paint(1);
    Step(1); // within half a second of the last write: waits
    EXPECT_EQ(Stored().PaintedCount(), 64);
    Paint(300); // the last pixel: written in the same frame
    Step(1);
    EXPECT_EQ(Stored().PaintedCount(), 300);
}

TEST_F(LevelProgressKeeperTest, StartUpRestoresTheSavedPixelsAndSpawnsOnlyTheRestOnce) {
    ASSERT_TRUE(loader->LoadLevel(1));
    Step(40);
    Paint(120);
    Step(1);
    const LevelProgressRecord before = Stored();
    ASSERT_EQ(before.PaintedCount(), 120);

    NewRun();
    GameData::unpaintedPixelsGenerated.clear();
    ASSERT_TRUE(loader->LoadLevel(1));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Level 1 (heart): 120 painted pixels restored"));
    EXPECT_EQ(PaintedPixels(), 120);
    EXPECT_EQ(beads, 180);
    EXPECT_EQ(GameData::unpaintedPixelsGenerated.size(), 180u);
    EXPECT_EQ(GameData::usablePixelsInLevel, 300);
    EXPECT_EQ(keeper->RestoredTotal(), 120);
    for (size_t k = 0; k < before.painted.size(); ++k) {
        EXPECT_EQ(generator->imagePixels[k].Get()->Painted(), bool(before.painted[k])) << k;
    }
    // The restored pixels by colour (the heart's first pixels alternate green and red).
    EXPECT_EQ(keeper->RestoredCount(Level::ParseColorString("00aa00ff")) +
                  keeper->RestoredCount(Level::ParseColorString("ff0000ff")),
              120);
    EXPECT_EQ(Stored().Encode(), before.Encode()); // the load's own write changes nothing

    // A restart of the level in the same run starts it afresh.
    ASSERT_TRUE(loader->LoadLevel(1));
    EXPECT_EQ(PaintedPixels(), 0);
    EXPECT_EQ(beads, 300);
    EXPECT_EQ(Stored().PaintedCount(), 0);
}

TEST_F(LevelProgressKeeperTest, ARecordThatDoesNotFitIsIgnored) {
    LevelProgressRecord fits{1, "heart", std::vector<bool>(625, false)};
    fits.painted[1] = true;
    LevelProgressRecord otherPicture = fits;
    otherPicture.imageID = "star";
    LevelProgressRecord otherSize{1, "heart", std::vector<bool>(600, false)};
    LevelProgressRecord notAPixel = fits;
    notAPixel.painted[3] = true; // cell 3 of the heart is near-white: never a pixel
    LevelProgressRecord everything{1, "heart", std::vector<bool>(625, false)};
    for (size_t k = 0; k < 625; ++k) {
        everything.painted[k] =
            !Level::IsColumnZero(static_cast<int>(k)) &&
            Level::IsPaintableCell(loader->levelSO.ReturnLevelOfIndex(1).LevelColorGrid()[k]);
    }
    LevelProgressRecord otherLevel = fits;
    otherLevel.level = 2;
    struct Case {
        std::string stored;
        const char* warning; // nullptr: silently dropped
        int restored;
    };
    for (const Case& c : std::vector<Case>{
             {fits.Encode(), nullptr, 1},
             {otherPicture.Encode(), "it is for picture \"star\", the level shows \"heart\"", 0},
             {otherSize.Encode(), "it has 600 cells, the picture 625", 0},
             {notAPixel.Encode(), "cell 3 is marked painted but is not a pixel of the picture", 0},
             {everything.Encode(), "paints every pixel", 0},
             {"1;1;heart;625;zz", "is ignored: 2 digits for 625 cells", 0},
             {"garbage", "is ignored: not a progress record of this version", 0},
             {otherLevel.Encode(), nullptr, 0},
         }) {
        SCOPED_TRACE(c.stored);
        PrefsStore::Main().SetString(Key, c.stored);
        NewRun();
        log->Clear();
        ASSERT_TRUE(loader->LoadLevel(1));
        EXPECT_EQ(keeper->RestoredTotal(), c.restored);
        EXPECT_EQ(PaintedPixels(), c.restored);
        if (c.warning != nullptr) {
            EXPECT_TRUE(log->Contains(LogLevel::Warning, c.warning))
                << testing::PrintToString(log->Messages(LogLevel::Warning));
        } else {
            EXPECT_EQ(log->Count(LogLevel::Warning), 0u);
        }
        EXPECT_EQ(Stored().level, 1); // the load writes this level's own record
    }
}

TEST_F(LevelProgressKeeperTest, ACollectionReplayLeavesTheEndlessRecordAlone) {
    ASSERT_TRUE(loader->LoadLevel(1));
    Step(40);
    Paint(10);
    Step(1);
    const std::string endless = PrefsStore::Main().GetString(Key, "");
    ASSERT_TRUE(loader->LoadLevelFromImage("star"));
    Step(40);
    Paint(10);
    Step(40);
    EXPECT_EQ(PrefsStore::Main().GetString(Key, ""), endless);
}

TEST(LevelProgressRecord, EncodesOneBitPerCellAndRefusesDamagedText) {
    LevelProgressRecord record{7, "fox", std::vector<bool>(625, false)};
    for (const size_t k : {1u, 2u, 30u, 624u}) {
        record.painted[k] = true;
    }
    const std::string text = record.Encode();
    EXPECT_EQ(text.substr(0, 13), "1;7;fox;625;6");
    EXPECT_EQ(text.size(), 12u + 157u);
    const auto back = LevelProgressRecord::Decode(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->level, 7);
    EXPECT_EQ(back->imageID, "fox");
    EXPECT_EQ(back->painted, record.painted);

    std::string why;
    for (const char* bad :
         {"", "1;7;fox;625", "2;7;fox;625;" /* another version */, "1;x;fox;625;0", "1;7;fox;-1;",
          "1;7;fox;99999999;", "1;7;fox;5;3", "1;7;fox;5;3F", "1;7;fox;5;3g", "1;7;fox;5;03;"}) {
        EXPECT_FALSE(LevelProgressRecord::Decode(bad, &why).has_value()) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
    // A bit beyond the last cell: cells 0..4 take bits 0..3 of digit 0 and bit 0 of digit 1.
    EXPECT_TRUE(LevelProgressRecord::Decode("1;7;fox;5;f1").has_value());
    EXPECT_FALSE(LevelProgressRecord::Decode("1;7;fox;5;f2").has_value());
}
