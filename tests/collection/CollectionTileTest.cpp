/*
 * Tests when collection tiles load and drop their colour pictures, as the browser opens and
 * closes, menus go in and out and game events arrive. The fixture builds a small collection, its
 * scene and the picture files on disk. The tests then mark pictures completed, drive the browser
 * or raise events, and look at the sprites and name tags of the tiles.
 */
#include "collection/HeadersCreator.h"
#include "collection/PlayerCollection.h"
#include "collection/SetCollectionImage.h"
#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/Resources.h"
#include "engine/render/AssetCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using beadloom::EventsManager;
using beadloom::GameData;
using beadloom::HeadersCreator;
using beadloom::PlayerCollection;
using beadloom::SetCollectionImage;

// A browser of one menu with two tiles ("star", "heart") over a folder holding both pictures.
class CollectionTileTest : public testing_support::GameTest {
protected:
    // The order matters: the files and the resource root must be in place before tiles look for
    // pictures, and the collection must hold both entries before SetPicture is given their ids.
    // Both files are copies of one image, so the pictures differ by name and not by content.
    void SetUp() override {
        GameTest::SetUp();
        const auto png =
            std::filesystem::path(BEADLOOM_TEST_FIXTURES) / "levels" / "good" / "ImagesCL" / "star.png";
        std::filesystem::create_directories(dataDir->Path() / "ImagesCL");
        std::filesystem::copy_file(png, dataDir->Path() / "ImagesCL" / "star.png");
        std::filesystem::copy_file(png, dataDir->Path() / "ImagesCL" / "heart.png");
        engine::Resources::SetRoot(dataDir->Path());

        collection = std::make_shared<PlayerCollection>();
        collection->SaveCategoriesData("Shapes", "shapes");
        collection->SaveCollectionImageData("star", "Star", "shapes", 0);
        collection->SaveCollectionImageData("heart", "Heart", "shapes", 0);

        engine::GameObject& root = scene->CreateGameObject("Collection");
        engine::GameObject& layer = scene->CreateGameObject("CollectionCanvas", &root.transform());
        canvas = &layer.AddComponent<engine::Canvas>();
        menu = &scene->CreateGameObject("Menu", &layer.transform());
        for (const char* id : {"star", "heart"}) {
            engine::GameObject& tile = scene->CreateGameObject(id, &menu->transform());
            SetCollectionImage& t = tile.AddComponent<SetCollectionImage>();
            t.pictureBW =
                &scene->CreateGameObject("PictureBW", &tile.transform()).AddComponent<engine::Image>();
            t.pictureCL =
                &scene->CreateGameObject("PictureCL", &tile.transform()).AddComponent<engine::Image>();
            t.SetPicture(id, "shapes", collection, id);
            tiles.push_back(&t);
        }
        browser = &root.AddComponent<HeadersCreator>();
        browser->playerCollectionSO = collection;
        // Every test starts with the browser's layer off; the two steps let the new components
        // start in that state.
        canvas->SetEnabled(false);
        Step(2);
    }
    // True when tile k's colour image holds a texture; 0 is "star" and 1 is "heart", in the order
    // of creation.
    bool Colour(int k) const { return tiles[static_cast<size_t>(k)]->pictureCL->sprite.HasTexture(); }

    std::shared_ptr<PlayerCollection> collection;
    engine::Canvas* canvas = nullptr;
    engine::GameObject* menu = nullptr;
    std::vector<SetCollectionImage*> tiles;
    HeadersCreator* browser = nullptr;
};

// Follows one completed tile through each change that should give it a picture or take it away.
// After the menu switches, Close and the two events no Step is run, so the picture has to come or
// go within the call itself.
TEST_F(CollectionTileTest, ATileHoldsItsColourPictureOnlyWhileTheBrowserIsOpenAndItsMenuLive) {
    collection->CompletedImage("star", "shapes");
    GameData::currentImageID = "star";
    EventsManager::OnLevelWon(); // won behind the closed browser: the look changes, no picture kept
    Step();
    EXPECT_FALSE(Colour(0));
    // The colour image is switched on by the win although it has no texture yet; the look and the
    // loaded picture are separate things.
    EXPECT_TRUE(tiles[0]->pictureCL->Enabled());

    browser->Open();
    Step();
    EXPECT_TRUE(Colour(0));
    EXPECT_FALSE(Colour(1)); // not completed: the placeholder only
    // Without an atlas the tile shows the very texture that the asset cache holds under this path.
    EXPECT_EQ(tiles[0]->pictureCL->sprite.texture, engine::AssetCache::GetTexture("ImagesCL/star"));

    menu->SetActive(false); // its menu leaves the browser's window
    EXPECT_FALSE(Colour(0));
    menu->SetActive(true);
    EXPECT_TRUE(Colour(0));

    browser->Close();
    EXPECT_FALSE(Colour(0));

    // The win screen's way in enables the layer itself and announces the return.
    canvas->SetEnabled(true);
    EventsManager::OnReturnToCollection("star");
    EXPECT_TRUE(Colour(0));
    // A level's preload has to drop the picture even though the layer is still enabled.
    EventsManager::OnLevelPreload();
    EXPECT_FALSE(Colour(0));
}

// The tiles get the atlas before the browser first opens, so neither has loaded a picture of its
// own.
TEST_F(CollectionTileTest, TilesSharingAnAtlasShowTheirPicturesFromOneTexture) {
    const auto atlas = std::make_shared<engine::SpriteAtlas>();
    for (SetCollectionImage* tile : tiles) {
        tile->pictures = atlas;
    }
    collection->CompletedImage("star", "shapes");
    collection->CompletedImage("heart", "shapes");
    // The second round shows that the pictures come back after a Close and that reopening adds no
    // further entries: the atlas still counts 2.
    for (int open = 0; open < 2; ++open) {
        browser->Open();
        Step();
        ASSERT_TRUE(Colour(0) && Colour(1));
        const engine::Sprite& star = tiles[0]->pictureCL->sprite;
        const engine::Sprite& heart = tiles[1]->pictureCL->sprite;
        EXPECT_EQ(star.texture, heart.texture);
        // One texture but different areas of it, so each tile shows its own picture although the
        // two files are identical.
        EXPECT_NE(star.pixelRect, heart.pixelRect);
        EXPECT_EQ(atlas->Count(), 2u); // each picture decoded once
        // Read from the files, not through the asset cache, whose few places are the level's.
        EXPECT_EQ(engine::AssetCache::PicturesAlive(), 0u);
        browser->Close();
        Step();
    }
}

} // namespace

// Both tiles get the same outline setting, but just one picture is completed, so the width read
// back from the text tells whether the setting was applied.
TEST_F(CollectionTileTest, ANameTagIsOutlinedOnlyOnceItsPictureIsCompleted) {
    for (SetCollectionImage* t : tiles) {
        t->nametagText = &scene->CreateGameObject("NameTag", &t->transform()).AddComponent<engine::Text>();
        // The width to use once completed; the text's own outlineWidth is what the test reads
        // afterwards.
        t->nametagOutlineWidth = 3.0f;
    }
    collection->CompletedImage("star", "shapes");
    GameData::currentImageID = "star";
    EventsManager::OnLevelWon();
    Step();
    EXPECT_EQ(tiles[0]->nametagText->outlineWidth, 3.0f);
    EXPECT_EQ(tiles[0]->nametagText->color, engine::Color::White());
    EXPECT_EQ(tiles[1]->nametagText->outlineWidth, 0.0f); // plain, thin words while still to do
}
