/*
 * Checks the shop's tables on their own and as part of building the scene. The settings check
 * returns a text that is empty when nothing is wrong, so the first test damages one default table
 * at a time and looks for the expected words in it. The second test goes through the builder,
 * where the same kind of fault must end in a logged error, a quit request and no shop manager.
 */
#include "scene/ShopBuilder.h"

#include "economy/ShopManager.h"
#include "economy/ShopPage.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "scene/ScreensBuilder.h"
#include "support/SceneTest.h"

#include <functional>

using namespace beadloom;
using engine::LogLevel;
using Shop = MainSceneSettings::Shop;

namespace {
class ShopBuilderTest : public testing_support::SceneTest {};
} // namespace

// Every fault of the tables is named by its key; the shipped tables have none.
TEST_F(ShopBuilderTest, BadTablesAreNamedByTheirKey) {
    // Guards the table below: if the defaults had a fault of their own, the cases would not show
    // the damage alone.
    EXPECT_EQ(CheckShopSettings(Shop{}), "");
    struct Case {
        std::function<void(Shop&)> damage;
        const char* message;
    };
    const std::vector<Case> cases = {
        {[](Shop& s) {
             // Equal neighbours are refused as well as falling ones: prices must rise strictly,
             // and the index names the later of the two.
             s.balls.prices = {0, 60, 60};
         },
         "shop.balls.prices[2] is 60, not more than the 60 before it"},
        {[](Shop& s) {
             s.gems.prices = {0, 220, 100};
         },
         "shop.gems.prices[2] is 100, not more than the 220"},
        {[](Shop& s) {
             // These prices do rise, so only the sign of the first one is at fault.
             s.fun.prices = {-5, 10, 20};
         },
         "shop.fun.prices[0] is -5; prices cannot be negative"},
        {[](Shop& s) {
             s.fun.prices = {0, 10};
         },
         "shop.fun.prices has 2 entries for 3 products"},
        {[](Shop& s) { s.rewardsAmount.clear(); }, "shop.rewardsAmount is empty"},
        {[](Shop& s) {
             s.rewardsAmount = {20, -1};
         },
         "shop.rewardsAmount[1] is -1; rewards cannot be negative"},
        {[](Shop& s) { s.gems.products[1] = "BeadsCube"; },
         "shop.gems.products[1] \"BeadsCube\" is not a bead shape"},
        {[](Shop& s) { s.fun.products[2] = "BeadsBall"; },
         "shop.fun.products[2] \"BeadsBall\" is on another page too"},
        {[](Shop& s) { s.gems.products.clear(); }, "shop.gems.products is empty"},
        {[](Shop& s) { s.fun.id = s.balls.id; }, "shop.fun.id \"ShopBalls\" is already a key"},
        {[](Shop& s) { s.balls.id = "Coins"; }, "shop.balls.id \"Coins\" is already a key"},
        {[](Shop& s) { s.gems.id.clear(); }, "shop.gems.id is empty"},
    };
    for (const Case& c : cases) {
        // Each case starts from the defaults, so damage does not add up from one case to the next.
        Shop shop;
        c.damage(shop);
        // Searches for a part of the text, so a case may quote only the start of a message.
        EXPECT_NE(CheckShopSettings(shop).find(c.message), std::string::npos)
            << c.message << "\n got: " << CheckShopSettings(shop);
    }
}

// A bad table stops the scene with exit code 3 and builds no shop.
TEST_F(ShopBuilderTest, ABadTableStopsTheScene) {
    MainSceneSettings settings;
    // 50 follows 100, so the fault is reported at index 2.
    settings.shop.balls.prices = {0, 100, 50};
    const SceneServices services;
    const SceneContext ctx{*scene, settings, services, {}};
    ShopParts parts;
    {
        engine::Scene::ConstructionScope building(*scene);
        parts = BuildShop(ctx, ScreensParts{}, RewardedVideo::NeverReady());
    }
    EXPECT_EQ(parts.manager, nullptr);
    EXPECT_TRUE(engine::Application::QuitRequested());
    EXPECT_EQ(engine::Application::ExitCode(), 3);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Settings/scene: shop.balls.prices[2] is 50"));
}
