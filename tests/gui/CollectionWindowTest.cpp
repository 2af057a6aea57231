// The real game in a real window under Xvfb, driven by xdotool: level 1 (the heart) is won,
// the collection opens with a click on Home and then on the start screen's collection button, the
// heart's tile shows the picture in colour,
// and a click on the tile starts the heart's level from the collection.

#include "collection/CollectionsOptimizer.h"
#include "collection/HeadersCreator.h"
#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/RunStats.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SwipeMenu.h"
#include "scene/CollectionEntry.h"
#include "support/GameWindowTest.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace beadloom;

namespace {

using testing_support::ScreenCentre;

using CollectionWindow = testing_support::GameWindowTest;

} // namespace

TEST_F(CollectionWindow, AWonPictureShowsInColourAndItsTileStartsTheLevel) {
    // The consent was given on an earlier start: its panel is not what this test is about.
    AcceptConsent();
    StartInWindow();

    ASSERT_TRUE(drive->Until([&] { return InMainScene() && GameData::currentImageID == "heart"; }, 600));
    engine::Scene& main = *manager->Current();
    const std::string category = GameData::currentImageCategory;
    // Every bead in its pixel: the game's own win path from there on (save, win sequence).
    drive->Frames(30);
    GameData::unpaintedPixelsGenerated.clear();
    EventsManager::OnPixelPainted(0);
    // The win screen's claim goes on to the next level.
    ASSERT_TRUE(drive->Until([] { return RunStats::levelsWon == 1; }, 300));
    drive->Frames(30);
    EventsManager::OnLoadNextLevel();
    ASSERT_TRUE(
        drive->Until([] { return GameData::currentLevel == 2 && !GameData::levelLoadedFromImage; }, 900));
    drive->Frames(30);

    auto* entry = main.FindObjectOfType<CollectionEntry>();
    auto* menu = main.FindObjectOfType<engine::SwipeMenu>(true);
    auto* browser = main.FindObjectOfType<HeadersCreator>();
    auto* optimizer = main.FindObjectOfType<CollectionsOptimizer>();
    engine::GameObject* screens = main.Find("ScreensCanvas");
    ASSERT_NE(screens, nullptr);
    engine::Transform* home = screens->transform().Find("GameScreen/HomeButton");
    engine::Transform* start = screens->transform().Find("StartScreen");
    engine::Transform* open = screens->transform().Find("StartScreen/FeatureRow/CollectionButton");
    ASSERT_TRUE(entry != nullptr && menu != nullptr && browser != nullptr && home != nullptr &&
                start != nullptr && open != nullptr);
    ASSERT_TRUE(home->gameObject().ActiveInHierarchy());
    drive->Click(ScreenCentre(home->gameObject()));
    ASSERT_TRUE(drive->Until([&] { return open->gameObject().ActiveInHierarchy(); }, 100))
        << "Home shows the start screen with its collection button";
    drive->Click(ScreenCentre(open->gameObject()));
    ASSERT_TRUE(drive->Until([&] { return browser->IsOpen() && !optimizer->WarmingUp(); }, 300))
        << "the browser opened";
    EXPECT_EQ(entry->Opens(), 1);

    // To the heart's page by its header, then the tile, faded in.
    engine::Transform& root = browser->transform();
    engine::Transform* heartTile =
        root.Find("CollectionCanvas/Swipe/Menus/Menu_" + category + "/Body/Tiles/heart");
    engine::Transform* headerTransform = root.Find("CollectionCanvas/Headers/" + category);
    ASSERT_TRUE(heartTile != nullptr && headerTransform != nullptr);
    engine::GameObject* heart = &heartTile->gameObject();
    engine::GameObject* header = &headerTransform->gameObject();
    drive->Click(ScreenCentre(*header));
    drive->Frames(120);
    ASSERT_TRUE(heart->ActiveInHierarchy());

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->ReadPixels(rgba, w, h));
    const glm::vec2 tile = ScreenCentre(*heart);
    const glm::vec2 size = engine::RectTransform::Of(*heart).Size() * (static_cast<float>(w) / 1080.0f);
    // The heart's red (f24a6a) covers much of the tile: the colour picture, not the placeholder.
    int red = 0, probed = 0;
    for (int y = static_cast<int>(tile.y - size.y * 0.35f); y < static_cast<int>(tile.y + size.y * 0.35f);
         ++y) {
        for (int xx = static_cast<int>(tile.x - size.x * 0.35f);
             xx < static_cast<int>(tile.x + size.x * 0.35f); ++xx) {
            if (xx < 0 || y < 0 || xx >= w || y >= h) {
                continue;
            }
            const uint8_t* p = rgba.data() + 4 * (static_cast<size_t>(y) * static_cast<size_t>(w) + xx);
            red += std::abs(p[0] - 0xf2) < 40 && std::abs(p[1] - 0x4a) < 40 && std::abs(p[2] - 0x6a) < 40;
            ++probed;
        }
    }
    EXPECT_GT(red, probed / 10) << red << " of " << probed << " tile pixels are the heart's red";

    drive->Click(tile);
    ASSERT_TRUE(drive->Until([] { return GameData::levelLoadedFromImage; }, 300))
        << "the tile starts the level";
    drive->Frames(10);
    EXPECT_EQ(GameData::currentImageToLoadLevelFrom, "heart");
    EXPECT_EQ(GameData::currentImageID, "heart");
    EXPECT_FALSE(browser->IsOpen());
    // The replay starts from a blank picture and is not won until it is played.
    EXPECT_EQ(static_cast<int>(GameData::unpaintedPixelsGenerated.size()), GameData::usablePixelsInLevel);
    drive->Frames(120);
    EXPECT_EQ(RunStats::levelsWon, 1);
}
