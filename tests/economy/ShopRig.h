/*
 * Sets up a small working shop in a test scene, lets a test steer it and keeps a record of what it
 * did. Build hangs all objects under one root, points the manager's video callbacks at the rig and
 * subscribes to the coin notifications, so a purchase comes back through Spend, which lowers the
 * stored balance. The balance and the unlocked products live in the global preferences store and
 * so outlast a rig. A further shop needs a fresh ShopRig, because Build appends to pages and
 * clears no records.
 */
#pragma once

#include "core/PlayerData.h"
#include "core/ProductType.h"
#include "economy/CoinsManager.h"
#include "economy/ShopManager.h"
#include "economy/ShopPage.h"
#include "economy/ShopProductButton.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace testing_support {

// A shop without its window's looks: a manager, pages of tiles with their four frames, buy and
// video buttons, one marker. Coins are the stored "Coins"; spends take from it at once (as the
// coin manager does) and are recorded, as are awards.
struct ShopRig {
    // The id becomes both the object's name and the pageID; the tiles follow the order of
    // products.
    struct PageDef {
        std::string id;
        std::vector<beadloom::PRODUCTTYPE> products;
        std::vector<int> prices;
    };

    engine::GameObject* root = nullptr;
    beadloom::ShopManager* manager = nullptr;
    std::vector<beadloom::ShopPage*> pages;
    engine::GameObject* marker = nullptr;
    std::vector<int> spent;
    std::vector<int> awarded;
    // Read at each call of the video callbacks, so a test can change it after Build.
    bool videoReady = true;

    static void SetCoins(int coins) {
        // Writes the store without raising a notification; a test that wants a running shop to
        // react raises OnCoinsCollected itself.
        engine::PrefsStore::Main().SetInt(beadloom::PlayerData::Keys::Coins, coins);
    }
    static int Coins() { return engine::PrefsStore::Main().GetInt(beadloom::PlayerData::Keys::Coins, 0); }
    static std::string ShopText() {
        return engine::PrefsStore::Main().GetString(beadloom::PlayerData::Keys::Shop, "");
    }

    // Builds the shop; its Start runs with the next frame. Subscribes to the coin notifications
    // until Unhook (the rig must outlive them).
    void Build(engine::Scene& scene, const std::vector<PageDef>& defs, uint64_t seed = 1,
               std::vector<int> rewards = {10, 20, 30}) {
        root = &scene.CreateGameObject("Shop");
        root->AddComponent<engine::Canvas>();
        manager = &root->AddComponent<beadloom::ShopManager>();
        manager->random.Seed(seed);
        manager->rewardsAmount = std::move(rewards);
        // Both callbacks capture this, so the rig must keep its address while the manager can call
        // them. Assigning a new ShopRig to the same variable keeps it.
        manager->rewardedReady = [this] { return videoReady; };
        manager->showRewarded = [this](std::function<void()> onRewarded) {
            if (videoReady) {
                // The reward arrives inside the call, before true is returned.
                onRewarded();
            }
            return videoReady;
        };
        marker = &scene.CreateGameObject("Marker", &root->transform());
        manager->newItemOnShopIcons.emplace_back(marker);
        for (const PageDef& def : defs) {
            engine::GameObject& pageObject = scene.CreateGameObject(def.id, &root->transform());
            engine::GameObject& container = scene.CreateGameObject("Products", &pageObject.transform());
            for (beadloom::PRODUCTTYPE type : def.products) {
                engine::GameObject& tile = scene.CreateGameObject(
                    std::string(beadloom::ProductTypeName(type)), &container.transform());
                auto& button = tile.AddComponent<beadloom::ShopProductButton>();
                button.productType = type;
                button.selectedFrame = &scene.CreateGameObject("Selected", &tile.transform());
                button.unlockedFrame = &scene.CreateGameObject("Unlocked", &tile.transform());
                button.lockedFrame = &scene.CreateGameObject("Locked", &tile.transform());
                button.objectFrame = &scene.CreateGameObject("Object", &tile.transform());
                // The locked frame is left as created, so a tile starts out with its locked look.
                button.selectedFrame.Get()->SetActive(false);
                button.unlockedFrame.Get()->SetActive(false);
                button.objectFrame.Get()->SetActive(false);
            }
            auto& page = pageObject.AddComponent<beadloom::ShopPage>();
            page.pageID = def.id;
            page.productContainer = &container;
            page.priceList = def.prices;
            engine::GameObject& buy = scene.CreateGameObject("Buy", &pageObject.transform());
            page.unlockButton = &buy;
            auto& price = scene.CreateGameObject("Price", &buy.transform()).AddComponent<engine::Text>();
            page.unlockButtonText = &price;
            // One label serves both price fields, so a change made through either shows in the
            // other.
            page.coinButtonPriceText = &price;
            page.coinButtonBackground = &buy.AddComponent<engine::Image>();
            engine::GameObject& video = scene.CreateGameObject("Video", &pageObject.transform());
            auto& reward = scene.CreateGameObject("Reward", &video.transform()).AddComponent<engine::Text>();
            page.rewardButtonText = &reward;
            page.rewardButtonPrice = &reward;
            page.rewardButtonBackground = &video.AddComponent<engine::Image>();
            // The manager gets the page objects and the rig their components, both in the order of
            // defs, so pages[1] is the second page defined.
            manager->pages.emplace_back(&pageObject);
            pages.push_back(&page);
        }
        beadloom::CoinsManager::OnSpendCoins.Subscribe(this, &ShopRig::Spend);
        beadloom::CoinsManager::OnAwardCoins.Subscribe(this, &ShopRig::Award);
    }
    // Must come before another Build at the same address; with two subscriptions, one spend would
    // be taken from the balance twice.
    void Unhook() {
        beadloom::CoinsManager::OnSpendCoins.Unsubscribe(this, &ShopRig::Spend);
        beadloom::CoinsManager::OnAwardCoins.Unsubscribe(this, &ShopRig::Award);
    }

    // The page's tile of `type`.
    static beadloom::ShopProductButton* Tile(const beadloom::ShopPage& page, beadloom::PRODUCTTYPE type) {
        // Build leaves productButtons to the page, so this is for a shop that has started. A type
        // without a tile gives null.
        for (beadloom::ShopProductButton* b : page.productButtons) {
            if (b->ProductType() == type) {
                return b;
            }
        }
        return nullptr;
    }
    // Follows tile order, not the order of purchase, so results from before and after a restart
    // can be compared directly.
    static std::vector<beadloom::PRODUCTTYPE> Unlocked(const beadloom::ShopPage& page) {
        std::vector<beadloom::PRODUCTTYPE> out;
        for (beadloom::ShopProductButton* b : page.productButtons) {
            if (b->Unlocked()) {
                out.push_back(b->ProductType());
            }
        }
        return out;
    }

private:
    void Spend(int amount) {
        // Takes the amount as given: from 1000 coins, spends of 60 and 150 leave 790.
        spent.push_back(amount);
        SetCoins(Coins() - amount);
    }
    // Only records the amount; the stored balance does not change.
    void Award(int amount, float, bool, bool) { awarded.push_back(amount); }
};

} // namespace testing_support
