// The real game in a real window under Xvfb, driven by xdotool: the start screen's shop button
// opens the shop, a click on a page's buy button unlocks one of its locked shapes, and the beads on
// the floor take that shape at once, in their meshes and their colliders. With
// BEADLOOM_SHOP_SHOTS=DIR the test leaves DIR/shop.png (the open shop) and DIR/floor.png (the
// floor with the new shape) to look at.

#include "core/AppData.h"
#include "core/GameData.h"
#include "core/PlayerData.h"
#include "economy/ShopManager.h"
#include "economy/ShopPage.h"
#include "economy/ShopProductButton.h"
#include "engine/DataFolder.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/physics/MeshCollider.h"
#include "engine/platform/Window.h"
#include "engine/render/AssetCache.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/PelletSetup.h"
#include "scene/GameScenes.h"
#include "support/GameTest.h"
#include "support/XServer.h"
#include "support/XWindowDriver.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace beadloom;

namespace {
using ShopWindow = testing_support::GameTest;
using testing_support::ScreenCentre;

void MaybeShoot(engine::GlRenderer& renderer, const char* name) {
    if (const char* dir = std::getenv("BEADLOOM_SHOP_SHOTS")) {
        renderer.SaveScreenshot(std::filesystem::path(dir) / name);
    }
}
} // namespace

TEST_F(ShopWindow, ABuyClickUnlocksAShapeThatTheBeadsOnTheFloorTakeAtOnce) {
    if (!testing_support::OnPath("Xvfb") || !testing_support::OnPath("xdotool")) {
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    }
    scene.reset();
    testing_support::XServer x;
    ASSERT_TRUE(x.Ready()) << "Xvfb did not start";
    setenv("DISPLAY", x.Display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(engine::PrefsStore::Main().Open(dataDir->Path() / "prefs.sqlite3"));
    engine::DataFolder::SetOverride(dataDir->Path());
    engine::PrefsStore::Main().SetInt(PlayerData::Keys::Coins, 1000);
    // The consent was given on an earlier start: its panel is not what this test is about.
    engine::PrefsStore::Main().SetString(AppData::GDPRAccepted, "true");

    engine::WindowOptions options;
    options.title = "Beadloom shop";
    options.resizable = false;
    std::string why;
    auto window = engine::Window::Create(options, &why);
    ASSERT_NE(window, nullptr) << why;
    engine::GlRenderer renderer(window->Framebuffer());
    ASSERT_TRUE(renderer.IsReady());
    engine::Screen::SetWindowSize(window->DrawableWidth(), window->DrawableHeight());
    {
        engine::SceneManager manager;
        SceneServices services;
        services.window = window.get();
        services.renderer = &renderer;
        RegisterGameScenes(manager, services);
        manager.LoadScene(kStartupSceneName);
        testing_support::XWindowDriver drive(x, *window, manager, "Beadloom shop");
        ASSERT_TRUE(drive.Until(
            [&] { return manager.Current() != nullptr && manager.Current()->Name() == kMainSceneName; },
            600));
        drive.Frames(60); // the beads settle on the floor behind the start screen
        engine::Scene& main = *manager.Current();
        auto* shop = main.FindObjectOfType<ShopManager>();
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(GameData::currentBeadMesh, "BeadsBall");

        engine::Transform* open =
            main.Find("ScreensCanvas")->transform().Find("StartScreen/FeatureRow/ShopButton");
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(open->gameObject().ActiveInHierarchy());
        drive.Click(ScreenCentre(open->gameObject()));
        ASSERT_TRUE(drive.Until([&] { return shop->IsOpen(); }, 50)) << "the shop button opens the shop";

        ShopPage* page = shop->Pages().front();
        engine::GameObject* buy = page->unlockButton.Get();
        ASSERT_TRUE(buy != nullptr && buy->ActiveInHierarchy());
        drive.Click(ScreenCentre(*buy), 10);
        ASSERT_EQ(page->ReturnUnlockedItems(), 2) << "the click bought one shape";
        const std::string shape = GameData::currentBeadMesh;
        EXPECT_TRUE(shape == "BeadsCapsule" || shape == "BeadsDonut") << shape;
        ASSERT_NE(page->SelectedButton(), nullptr);
        EXPECT_EQ(ProductTypeName(page->SelectedButton()->ProductType()), shape);
        drive.Frames(20); // the tiles spin
        MaybeShoot(renderer, "shop.png");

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

        drive.Click(ScreenCentre(*shop->closeButton.Get()));
        ASSERT_TRUE(drive.Until([&] { return !shop->IsOpen(); }, 50)) << "the close button closes the shop";
        engine::Transform* play = main.Find("ScreensCanvas")->transform().Find("StartScreen/PlayButton");
        ASSERT_NE(play, nullptr);
        drive.Click(ScreenCentre(play->gameObject()), 60);
        MaybeShoot(renderer, "floor.png");
    }
    engine::DataFolder::SetOverride({});
    engine::PrefsStore::Main().Close();
}
