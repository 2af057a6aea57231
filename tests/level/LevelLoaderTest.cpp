/*
 * Runs whole level loads and checks the order of their steps, the dressing of the scene and the
 * ways a load can stop. The picture generator is the real one, while callbacks take the place of
 * the bead spawner and the palette. These callbacks and the Recorder, which hears the level
 * events, write into one trace, so a single comparison proves the order across both. Levels come
 * from fixture packs that Initialize reads from the current resource root, and GameData carries
 * the results that the parts share.
 */
#include "level/LevelLoader.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "level/DestroyOnLevelPreload.h"
#include "level/GameImageLayerChanger.h"
#include "level/ImageGenerator.h"
#include "level/ImagePixel.h"
#include "level/Level.h"
#include "level/XMLLoader.h"
#include "support/GameTest.h"

#include "engine/Resources.h"
#include "engine/render/AssetCache.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <vector>

using beadloom::DestroyOnLevelPreload;
using beadloom::EventsManager;
using beadloom::GameData;
using beadloom::GameImageLayerChanger;
using beadloom::ImageGenerator;
using beadloom::Level;
using beadloom::LevelLoader;
using beadloom::XMLLoader;
using engine::Color;
using engine::LogLevel;

namespace {

using Trace = std::vector<std::string>;

// Writes every event of a level's life, and every step of the build it can see, into one trace.
class Recorder {
public:
    // Keeps a reference to the trace, which therefore has to live as long as the events can reach
    // this object.
    explicit Recorder(Trace& trace) : _trace(trace) {
        EventsManager::LevelPreloadEvent.Subscribe(this, &Recorder::Preload);
        EventsManager::LevelPreloadFromCollectionEvent.Subscribe(this, &Recorder::PreloadFromCollection);
        EventsManager::LevelLoadedEvent.Subscribe(this, &Recorder::Loaded);
        EventsManager::LevelStartEvent.Subscribe(this, &Recorder::Start);
        EventsManager::LevelPostLoadEvent.Subscribe(this, &Recorder::PostLoad);
    }
    void Preload() { _trace.push_back("LevelPreload"); }
    void PreloadFromCollection() { _trace.push_back("LevelPreloadFromCollection"); }
    void Loaded() { _trace.push_back("LevelLoaded"); }
    void Start() { _trace.push_back("LevelStart"); }
    // Reads the current picture at the moment of the event, so the entry also shows that both
    // fields were set before it was raised.
    void PostLoad() {
        _trace.push_back("LevelPostLoad " + GameData::currentImageID + "/" + GameData::currentImageCategory);
    }

private:
    Trace& _trace;
};

class LevelLoaderTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The good pack has three levels: 1 and 3 show the heart under different categories, 2
        // shows the star.
        engine::Resources::SetRoot(std::filesystem::path(BEADLOOM_TEST_FIXTURES) / "levels" / "good");

        engine::GameObject& canvas = scene->CreateGameObject("PictureCanvas");
        generator = &scene->CreateGameObject("ImageGenerator").AddComponent<ImageGenerator>();
        generator->CreatePixels(canvas.transform(), 1.0f);
        floor = &scene->CreateGameObject("Floor");
        // The decal stands before the last tile, so tinting that stopped at the first child
        // without a renderer would count 2 tiles and not 3.
        for (const bool tile : {true, true, false, true}) { // the third is a decal without a renderer
            engine::GameObject& child = scene->CreateGameObject(tile ? "Tile" : "Decal", &floor->transform());
            if (tile) {
                tiles.push_back(&child.AddComponent<engine::MeshRenderer>());
            }
        }

        loader = &scene->CreateGameObject("LevelLoader").AddComponent<LevelLoader>();
        loader->imageGenerator = generator;
        loader->floor = floor;
        loader->highResColoredImage = &scene->CreateGameObject("Picture").AddComponent<engine::Image>();
        loader->imageNameTagText = &scene->CreateGameObject("NameTag").AddComponent<engine::Text>();
        loader->background = &scene->CreateGameObject("Background").AddComponent<engine::Image>();
        loader->progressBarImage = &scene->CreateGameObject("ProgressFill").AddComponent<engine::Image>();
        // Stands in for the bead spawner. The usable count in its entry proves that the picture
        // was built first, and the address of the list is kept to compare it with the one the
        // palette gets.
        loader->spawnPellets = [this](std::vector<std::string>& colors, const auto& model) {
            // The picture grid is built before the beads.
            trace.push_back(fmt::format("SpawnPellets usable={}{}", GameData::usablePixelsInLevel,
                                        model ? " model" : ""));
            spawnerList = &colors;
        };
        loader->generateInputColors = [this](std::vector<std::string>& colors) {
            trace.push_back("GenerateInputColors");
            paletteList = &colors;
            // The cells are copied so that a test can examine them after the load; the pointer
            // beside them serves for comparing addresses.
            paletteCells = colors;
        };
        // Reads the level table under the root set above, so a test that changes the root has to
        // call it again.
        loader->Initialize();
        recorder = std::make_unique<Recorder>(trace);
    }
    void TearDown() override {
        // Members are destroyed in reverse order of declaration, so without this the recorder
        // would outlive the trace it refers to.
        recorder.reset();
        GameTest::TearDown();
    }

    ImageGenerator* generator = nullptr;
    LevelLoader* loader = nullptr;
    engine::GameObject* floor = nullptr;
    std::unique_ptr<Recorder> recorder;
    Trace trace;
    std::vector<engine::MeshRenderer*> tiles;
    const std::vector<std::string>* spawnerList = nullptr;
    const std::vector<std::string>* paletteList = nullptr;
    std::vector<std::string> paletteCells;
};

} // namespace

// SetUp has already called Initialize, so the test just reads the two places that hold the count.
TEST_F(LevelLoaderTest, InitializeCountsTheLevels) {
    EXPECT_EQ(GameData::numberOfLevels, 3);
    EXPECT_EQ(loader->levelSO.Levels().size(), 3u);
}

TEST_F(LevelLoaderTest, BothLoadsRaiseTheirEventsAndBuildInOrder) {
    ASSERT_TRUE(loader->LoadLevel(1));
    // LevelLoaded comes before anything is built, in spite of its name. Code that needs the
    // finished picture, beads and palette has to wait for LevelStart or LevelPostLoad.
    EXPECT_EQ(trace, (Trace{"LevelPreload", "LevelLoaded", "SpawnPellets usable=300", "GenerateInputColors",
                            "LevelStart", "LevelPostLoad heart/shapes"}));

    trace.clear();
    ASSERT_TRUE(loader->LoadLevelFromImage("star"));
    // Guards the iterator arithmetic below. Entry 2, the spawner's line with the star's own pixel
    // count, is left out of both comparisons.
    ASSERT_EQ(trace.size(), 6u);
    // A load by picture raises LevelPreloadFromCollection in the place where a load by number
    // raises LevelLoaded.
    EXPECT_EQ(Trace(trace.begin(), trace.begin() + 2), (Trace{"LevelPreload", "LevelPreloadFromCollection"}));
    EXPECT_EQ(Trace(trace.begin() + 3, trace.end()),
              (Trace{"GenerateInputColors", "LevelStart", "LevelPostLoad star/shapes"}));
}

TEST_F(LevelLoaderTest, DressesTheSceneFromTheRecord) {
    ASSERT_TRUE(loader->LoadLevel(1));
    const LevelLoader::Dressing& d = loader->CurrentDressing();
    EXPECT_EQ(d.finishedPicture, "ImagesCL/heart");
    EXPECT_EQ(loader->highResColoredImage->sprite.texture, engine::AssetCache::GetTexture("ImagesCL/heart"));
    EXPECT_TRUE(loader->highResColoredImage->Enabled());
    EXPECT_EQ(loader->imageNameTagText->text, "Red Heart");
    EXPECT_EQ(d.background, "Sprites/bg_sky");
    EXPECT_FALSE(loader->background->Enabled()); // the pack has no such sprite: left empty
    // The colour bytes are divided by 255, so 136 becomes about 0.533 and 128 about 0.502.
    const Color bar(1.0f, 136.0f / 255, 0.0f, 128.0f / 255);
    EXPECT_EQ(d.progressBarColor, bar);
    EXPECT_EQ(loader->progressBarImage->color, bar);
    const Color floorColor(170.0f / 255, 187.0f / 255, 204.0f / 255, 1.0f);
    EXPECT_EQ(d.floorColor, floorColor);
    EXPECT_EQ(d.floorTilesTinted, 3);
    for (const engine::MeshRenderer* tile : tiles) {
        EXPECT_EQ(tile->GetColor("_Color"), floorColor);
    }

    // Level 2: an unparsable floor colour and no progress-bar colour give transparent black.
    ASSERT_TRUE(loader->LoadLevel(2));
    // The transparent black replaces the colours of level 1; keeping the old ones would let one
    // level's look leak into the next.
    EXPECT_EQ(loader->CurrentDressing().floorColor, Color(0, 0, 0, 0));
    EXPECT_EQ(tiles[0]->GetColor("_Color"), Color(0, 0, 0, 0));
    EXPECT_EQ(loader->progressBarImage->color, Color(0, 0, 0, 0));
    EXPECT_EQ(loader->imageNameTagText->text, "Star");
    EXPECT_EQ(GameData::currentImageID, "star");
}

TEST_F(LevelLoaderTest, BuildersShareOneFreshListWithColumnZeroBlanked) {
    // A spawner that forgets the first-cell rule still leaves the palette a list blanked in
    // column 0; the builders change only their copy of the record's grid.
    loader->spawnPellets = [this](std::vector<std::string>& colors, const auto&) {
        spawnerList = &colors;
        colors[0] = "ff0000ff"; // a spawner that forgets the first-cell rule
        colors[1] = "changed";
    };
    ASSERT_TRUE(loader->LoadLevel(1));
    // Equal addresses mean that both builders work on the very same list, so whatever the spawner
    // changes reaches the palette.
    EXPECT_EQ(spawnerList, paletteList);
    ASSERT_EQ(paletteCells.size(), 625u);
    // Steps through 0, 25, 50 and so on up to 600. Cell 0 is the telling one: the spawner made it
    // red, so it must have been blanked again before the palette ran.
    for (int k = 0; k < Level::GridCells; k += Level::GridSide) {
        EXPECT_EQ(paletteCells[static_cast<size_t>(k)], "ffffff00") << k;
    }
    // A change outside column 0 is carried over as it is.
    EXPECT_EQ(paletteCells[1], "changed");
    // The level table's own grid is untouched.
    EXPECT_NE(loader->levelSO.ReturnLevelOfIndex(1).LevelColorGrid()[1], "changed");
}

TEST_F(LevelLoaderTest, LoadingTwiceRebuildsEverything) {
    ASSERT_TRUE(loader->LoadLevel(1));
    const int usable = GameData::usablePixelsInLevel;
    EXPECT_GT(usable, 0);
    // Empties the list as a played level would, so the second load has to fill it again for the
    // last check to hold.
    GameData::unpaintedPixelsGenerated.clear(); // every pixel got its bead
    trace.clear();
    ASSERT_TRUE(loader->LoadLevel(1));
    // Loading the level that is already loaded takes no short cut: it starts with the preload
    // event as usual.
    EXPECT_EQ(trace.front(), "LevelPreload");
    EXPECT_EQ(GameData::usablePixelsInLevel, usable);
    EXPECT_EQ(static_cast<int>(GameData::unpaintedPixelsGenerated.size()), usable);
}

TEST_F(LevelLoaderTest, ReplayOfAnEndlessPictureRecordsItLikeTheEndlessLoad) {
    ASSERT_TRUE(loader->LoadLevel(3));
    EXPECT_EQ(GameData::currentImageID, "heart");
    EXPECT_EQ(GameData::currentImageCategory, "animals");
    // Cleared so that the values checked below can come from the replay alone and not from the
    // load of level 3.
    GameData::currentImageID.clear();
    GameData::currentImageCategory.clear();
    // The replay finds the first record with the picture: level 1, category "shapes".
    ASSERT_TRUE(loader->LoadLevelFromImage("heart"));
    EXPECT_EQ(GameData::currentImageID, "heart");
    EXPECT_EQ(GameData::currentImageCategory, "shapes");
}

TEST_F(LevelLoaderTest, MissingLevelOrPictureStopsAfterThePreloadEvents) {
    // Level numbers start at 1 and the pack has three, so 0 and 4 are the nearest misses on either
    // side. An unknown picture is an error, while a name that leaves the folder is a warning. The
    // events are raised before the lookup, so listeners hear of loads that then fail.
    const struct {
        bool fromCollection;
        const char* name;
        int level;
        LogLevel severity;
        const char* message;
        Trace events;
    } cases[] = {
        {false, "", 4, LogLevel::Error, "Level 4 is not in the level table", {"LevelPreload", "LevelLoaded"}},
        {false, "", 0, LogLevel::Error, "Level 0 is not in the level table", {"LevelPreload", "LevelLoaded"}},
        {true,
         "moon",
         0,
         LogLevel::Error,
         "Picture \"moon\" is not in the level table",
         {"LevelPreload", "LevelPreloadFromCollection"}},
        {true,
         "../heart",
         0,
         LogLevel::Warning,
         "\"../heart\" is not a safe resource name",
         {"LevelPreload", "LevelPreloadFromCollection"}},
    };
    for (const auto& c : cases) {
        // Trace and log start empty for each case; otherwise a message or event from the case
        // before could satisfy this one.
        trace.clear();
        log->Clear();
        const bool loaded =
            c.fromCollection ? loader->LoadLevelFromImage(c.name) : loader->LoadLevel(c.level);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(trace, c.events) << c.message;
        EXPECT_TRUE(log->Contains(c.severity, c.message)) << c.message;
    }
    // The game stays usable: the next good load builds as always.
    trace.clear();
    EXPECT_TRUE(loader->LoadLevel(2));
    EXPECT_EQ(trace.back(), "LevelPostLoad star/shapes");
}

TEST_F(LevelLoaderTest, BrokenPictureStopsTheLoadBeforeBeadsAndPalette) {
    engine::Resources::SetRoot(std::filesystem::path(BEADLOOM_TEST_FIXTURES) / "levels" / "bad");
    // Reads the table again from the bad pack, since SetUp filled it from the good one.
    loader->Initialize();
    trace.clear();
    EXPECT_FALSE(loader->LoadLevel(2)); // picture "badcell"
    EXPECT_TRUE(log->Contains(LogLevel::Error, "\"badcell\": cell"));
    // The trace ends before SpawnPellets and LevelStart, so no beads or palette are made for a
    // picture that was refused.
    EXPECT_EQ(trace, (Trace{"LevelPreload", "LevelLoaded"}));
    EXPECT_EQ(GameData::usablePixelsInLevel, 0);
}

TEST_F(LevelLoaderTest, LevelOnlyObjectsVanishAtTheNextLoadOfEitherKind) {
    for (const bool fromCollection : {false, true}) {
        engine::GameObject& confetti = scene->CreateGameObject("Confetti");
        confetti.AddComponent<DestroyOnLevelPreload>();
        // The handle can be asked whether the object still lives, where the plain reference would
        // dangle once it is destroyed.
        const engine::Handle<engine::GameObject> handle(confetti);
        EventsManager::OnLevelWon();
        // Gives a frame to any destruction the win might have set off, so the object's survival is
        // a real result.
        Step();
        EXPECT_TRUE(handle.IsAlive());
        // Used for its call alone. The test needs the preload that both kinds of load raise,
        // whatever the load returns.
        fromCollection ? loader->LoadLevelFromImage("star") : loader->LoadLevel(1);
        Step();
        EXPECT_FALSE(handle.IsAlive()) << fromCollection;
    }
}

TEST_F(LevelLoaderTest, PictureCanvasMovesForwardForTheWinAndBackAtTheNextLoad) {
    engine::GameObject& object = scene->CreateGameObject("LevelImagesCanvas");
    auto& canvas = object.AddComponent<engine::Canvas>();
    auto& changer = object.AddComponent<GameImageLayerChanger>();
    // The two layers differ, so the checks can tell the raised canvas from the restored one.
    changer.originalLayer = 1;
    changer.layerToChange = 5;
    EventsManager::OnLevelWon();
    EXPECT_EQ(canvas.sortOrder, 5);
    // The changer is not called directly; the load alone has to bring the canvas back from 5 to 1.
    loader->LoadLevel(1);
    EXPECT_EQ(canvas.sortOrder, 1);
}
