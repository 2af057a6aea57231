// The real game in a real window under Xvfb, driven by xdotool: the start screen's shop button
// opens the shop, a click on a page's buy button unlocks one of its locked shapes, and the beads on
// the floor take that shape at once, in their meshes and their colliders. With
// BEADLOOM_SHOP_SHOTS=DIR the test leaves DIR/shop.png (the open shop) and DIR/floor.png (the
// floor with the new shape) to look at.

#include "core/GameData.h"
#include "core/PlayerData.h"
#include "economy/ShopManager.h"
#include "economy/ShopPage.h"
#include "economy/ShopProductButton.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/AssetCache.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/PelletSetup.h"
#include "support/GameWindowTest.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace beadloom;

namespace {
using ShopWindow = testing_support::GameWindowTest;
using testing_support::ScreenCentre;

void MaybeShoot(engine::GlRenderer& renderer, const char* name) {
    if (const char* dir = std::getenv("BEADLOOM_SHOP_SHOTS")) {
        renderer.SaveScreenshot(std::filesystem::path(dir) / name);
    }
}
} // namespace

TEST_F(ShopWindow, ABuyClickUnlocksAShapeThatTheBeadsOnTheFloorTakeAtOnce) {
    engine::PrefsStore::Main().SetInt(PlayerData::Keys::Coins, 1000);
    // The consent was given on an earlier start: its panel is not what this test is about.
    AcceptConsent();
    StartInWindow();
    ASSERT_TRUE(drive->Until([&] { return InMainScene(); }, 600));
    drive->Frames(60); // the beads settle on the floor behind the start screen
    engine::Scene& main = *manager->Current();
    auto* shop = main.FindObjectOfType<ShopManager>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(GameData::currentBeadMesh, "BeadsBall");

    engine::Transform* open =
        main.Find("ScreensCanvas")->transform().Find("StartScreen/FeatureRow/ShopButton");
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->gameObject().ActiveInHierarchy());
    drive->Click(ScreenCentre(open->gameObject()));
    ASSERT_TRUE(drive->Until([&] { return shop->IsOpen(); }, 50)) << "the shop button opens the shop";

    ShopPage* page = shop->Pages().front();
    engine::GameObject* buy = page->unlockButton.Get();
    ASSERT_TRUE(buy != nullptr && buy->ActiveInHierarchy());
    drive->Click(ScreenCentre(*buy), 10);
    ASSERT_EQ(page->ReturnUnlockedItems(), 2) << "the click bought one shape";
    const std::string shape = GameData::currentBeadMesh;
    EXPECT_TRUE(shape == "BeadsCapsule" || shape == "BeadsDonut") << shape;
    ASSERT_NE(page->SelectedButton(), nullptr);
    EXPECT_EQ(ProductTypeName(page->SelectedButton()->ProductType()), shape);
    drive->Frames(20); // the tiles spin
    MaybeShoot(*renderer, "shop.png");

    // Every bead on the floor shows and collides as the new shape.
    const auto mesh = engine::AssetCache::GetMesh("Models/" + shape);
    int onFloor = 0;
    for (PelletSetup* bead : main.FindObjectsOfType<PelletSetup>()) {
        if (!bead->IsSet()) {
            continue;
        }
        ++onFloor;
        EXPECT_EQ(bead->model->GetComponent<engine::MeshRenderer>()->mesh, mesh);
        EXPECT_EQ(bead->model->GetComponent<engine::MeshCollider>()->SharedMesh(), mesh);
    }
    EXPECT_GT(onFloor, 100);

    drive->Click(ScreenCentre(*shop->closeButton.Get()));
    ASSERT_TRUE(drive->Until([&] { return !shop->IsOpen(); }, 50)) << "the close button closes the shop";
    engine::Transform* play = main.Find("ScreensCanvas")->transform().Find("StartScreen/PlayButton");
    ASSERT_NE(play, nullptr);
    drive->Click(ScreenCentre(play->gameObject()), 60);
    MaybeShoot(*renderer, "floor.png");
}
