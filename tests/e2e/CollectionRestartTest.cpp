// The game started again on a data folder whose save file holds a won picture: the browser shows
// that picture's tile in colour, the others as placeholders.

#include "collection/CollectionsOptimizer.h"
#include "collection/PlayerCollection.h"
#include "collection/SetCollectionImage.h"
#include "collection/ShippedCollection.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/SwipeMenu.h"
#include "level/XMLLoader.h"
#include "scene/CollectionEntry.h"
#include "support/RealGameTest.h"

using namespace beadloom;

using CollectionRestart = testing_support::RealGameTest;

TEST_F(CollectionRestart, APictureWonInAnEarlierRunShowsInColour) {
    {
        // The earlier run: the balloon won, saved.
        PlayerCollection earlier;
        earlier.LoadCollection(ShippedCollection::Build());
        std::string category;
        for (const CategoriesData& c : earlier.Categories()) {
            for (const CollectionImageData& p : c.collectionData) {
                category = p.imageID == "balloon" ? c.categoryID : category;
            }
        }
        ASSERT_FALSE(category.empty());
        earlier.CompletedImage("balloon", category);
        XMLLoader::Clear();
    }
    StartGame(Headless());
    engine::Scene& main = RunUntilMainSceneReady();
    auto* entry = main.FindObjectOfType<CollectionEntry>();
    auto* menu = main.FindObjectOfType<engine::SwipeMenu>(true);
    SetCollectionImage* balloon = nullptr;
    for (SetCollectionImage* tile : main.FindObjectsOfType<SetCollectionImage>(true)) {
        balloon = tile->gameObject().Name() == "balloon" ? tile : balloon;
    }
    auto* optimizer = main.FindObjectOfType<CollectionsOptimizer>();
    ASSERT_TRUE(entry != nullptr && menu != nullptr && balloon != nullptr && optimizer != nullptr);
    for (int f = 0; f < 60 && optimizer->WarmingUp(); ++f) {
        manager->RunFrame(1.0 / 60.0);
    }
    // Tiles/<tile> in Body in Menu_<category>: the page is the menu's place among the pages.
    const engine::Transform& page = *balloon->transform().Parent()->Parent()->Parent();
    menu->GoToPage(page.GetSiblingIndex() + 1, false);
    entry->Open();
    for (int f = 0; f < 120; ++f) { // past the fade
        manager->RunFrame(1.0 / 60.0);
    }
    int colour = 0;
    int placeholders = 0;
    for (SetCollectionImage* tile : main.FindObjectsOfType<SetCollectionImage>()) {
        const engine::Image& picture = *tile->pictureCL;
        const bool shown =
            picture.IsActiveAndEnabled() && picture.sprite.HasTexture() && picture.color.a == 1.0f;
        EXPECT_EQ(shown, tile == balloon) << tile->gameObject().Name();
        colour += shown ? 1 : 0;
        placeholders += tile->pictureBW->IsActiveAndEnabled() && !shown ? 1 : 0;
    }
    EXPECT_EQ(colour, 1);
    EXPECT_GT(placeholders, 0);
}
