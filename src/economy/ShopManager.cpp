/*
 * Runs the shop window, pays out its rewarded videos and keeps the new-item markers current. Start
 * readies the pages: each one receives the dependencies it lacks, rebuilds its state from the
 * preferences store and shows the next video reward, after which one page's selection supplies the
 * bead mesh. Video coins are paid by raising CoinsManager's award event, while a purchase is
 * handed on to its page. The markers are worked out afresh from the pages' own affordability
 * checks, so no balance or price is cached here.
 */
#include "economy/ShopManager.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/PlayerData.h"
#include "core/RunStats.h"
#include "economy/CoinsManager.h"
#include "economy/ShopPage.h"
#include "economy/ShopProductButton.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/PrefsStore.h"

#include <algorithm>
#include <memory>

namespace beadloom {

namespace {
void Show(const engine::Handle<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* g = go.Get()) {
        g->SetActive(shown);
    }
}
} // namespace

void ShopManager::OnEnable() {
    EventsManager::LevelPostLoadEvent.Subscribe(this, &ShopManager::CheckForNewItemsAvailable);
    CoinsManager::OnShowCoinsUI.Subscribe(this, &ShopManager::CheckForNewItemsAvailable);
    CoinsManager::OnCoinsCollected.Subscribe(this, &ShopManager::CheckForNewItemsAvailable);
}

void ShopManager::OnDisable() {
    EventsManager::LevelPostLoadEvent.Unsubscribe(this, &ShopManager::CheckForNewItemsAvailable);
    CoinsManager::OnShowCoinsUI.Unsubscribe(this, &ShopManager::CheckForNewItemsAvailable);
    CoinsManager::OnCoinsCollected.Unsubscribe(this, &ShopManager::CheckForNewItemsAvailable);
}

void ShopManager::Start() {
    const int last = static_cast<int>(rewardsAmount.size()) - 1;
    const int stored = engine::PrefsStore::Main().GetInt(PlayerData::Keys::RewardsScale, 0);
    // With three rewards a stored 7 becomes 2. An empty list makes `last` -1, and raising it to 0
    // keeps the upper bound of the clamp from falling below the lower one.
    rewardsScale = std::clamp(stored, 0, std::max(last, 0));
    if (rewardsScale != stored) {
        engine::Debug::LogWarning(
            "Shop: the stored \"RewardsScale\" {} lies outside the {} video rewards; using {}", stored,
            rewardsAmount.size(), rewardsScale);
    }
    for (ShopPage* page : Pages()) {
        // A function or random source that a page already has is kept; only the gaps are filled.
        if (!page->rewardedReady) {
            page->rewardedReady = rewardedReady;
        }
        if (page->random == nullptr) {
            page->random = &random;
        }
        page->Initialize();
        page->SetRewardButton(NextReward());
        page->RefreshPurchaceButtons(); // a page shown from the start was refreshed before it knew its
                                        // products
    }
    // Needs every page initialised, since it looks for their selected tiles. `_started` must then
    // be set before the marker check, which returns at once while it is false.
    ApplyBeadShape();
    _started = true;
    CheckForNewItemsAvailable();
}

void ShopManager::ApplyBeadShape() {
    const std::vector<ShopPage*> all = Pages();
    const std::string stored = engine::PrefsStore::Main().GetString(PlayerData::Keys::BeadShape, "");
    const ShopProductButton* inUse = nullptr;
    // The first selection found is the fallback, and a match with the stored shape replaces it and
    // ends the search. If page 0 selects A, page 1 selects B and B is stored, the loop takes A,
    // then B. With nothing stored that matches, A stays.
    for (const ShopPage* page : all) {
        const ShopProductButton* selected = page->SelectedButton();
        if (selected == nullptr) {
            continue;
        }
        if (inUse == nullptr || ProductTypeName(selected->ProductType()) == stored) {
            inUse = selected; // page 0's selection unless a later page holds the stored shape
            if (ProductTypeName(selected->ProductType()) == stored) {
                break;
            }
        }
    }
    if (inUse != nullptr) {
        GameData::SetNewBeadMesh(std::string(ProductTypeName(inUse->ProductType())));
    }
}

std::vector<ShopPage*> ShopManager::Pages() const {
    std::vector<ShopPage*> out;
    for (const auto& handle : pages) {
        if (engine::GameObject* go = handle.Get()) {
            if (auto* page = go->GetComponent<ShopPage>()) {
                out.push_back(page);
            }
        }
    }
    return out;
}

// The index is clamped here as well because `rewardsScale` is a public field. For rewards of 100
// and 200, a scale of 5 pays 200; an empty list pays 0.
int ShopManager::NextReward() const {
    if (rewardsAmount.empty()) {
        return 0;
    }
    return rewardsAmount[static_cast<size_t>(
        std::clamp(rewardsScale, 0, static_cast<int>(rewardsAmount.size()) - 1))];
}

void ShopManager::OpenShop() {
    Show(blocker, true);
    Show(closeButton, true);
    ShowPage(0);
    _open = true;
}

// An index that matches no page hides them all.
void ShopManager::ShowPage(int index) {
    for (size_t i = 0; i < pages.size(); ++i) {
        Show(pages[i], static_cast<int>(i) == index);
    }
}

void ShopManager::OnCloseShop() {
    Show(blocker, false);
    Show(closeButton, false);
    for (const auto& page : pages) {
        if (engine::GameObject* go = page.Get(); go != nullptr && go->ActiveSelf()) {
            go->SetActive(false);
        }
    }
    _open = false;
    CheckForNewItemsAvailable();
}

void ShopManager::OnWatchShopReward() {
    if (!showRewarded) {
        return;
    }
    // The service calls back once per earned reward; a second call of the same callback pays nothing.
    auto credited = std::make_shared<bool>(false);
    // The callback may run after the shop is gone, so it holds a handle and checks it instead of
    // using `this`. The flag sits behind a shared pointer so that copies of the callback share one
    // paid state.
    engine::Handle<ShopManager> self(this);
    showRewarded([self, credited] {
        ShopManager* shop = self.Get();
        if (shop == nullptr || *credited) {
            return;
        }
        *credited = true;
        ++RunStats::shopVideos;
        shop->RewardShown();
    });
}

void ShopManager::RewardShown() {
    // Pays before the scale advances, so the amount is the one the buttons were showing. With
    // rewards of 100 and 150, the first video pays 100 and the buttons change to +150; the second
    // pays 150 and the scale stays at 1.
    CoinsManager::OnAwardCoins.Raise(NextReward(), 1.0f, false, false);
    rewardsScale = std::min(rewardsScale + 1, std::max(static_cast<int>(rewardsAmount.size()) - 1, 0));
    engine::PrefsStore::Main().SetInt(PlayerData::Keys::RewardsScale, rewardsScale);
    for (ShopPage* page : Pages()) {
        page->SetRewardButton(NextReward());
    }
}

void ShopManager::OnBuyRandomProduct(ShopPage& page) {
    page.UnlockRandomProduct();
}

void ShopManager::Test() {
    CoinsManager::OnAwardCoins.Raise(100000, 1.0f, false, false);
}

void ShopManager::CheckForNewItemsAvailable() {
    if (!_started) {
        return; // the pages know their products from Start on
    }
    const auto all = Pages();
    const bool canBuy =
        std::any_of(all.begin(), all.end(), [](const ShopPage* p) { return p->CheckIfPlayerCanBuy(); });
    for (const auto& marker : newItemOnShopIcons) {
        Show(marker, canBuy);
    }
}

float ShopManager::ReturnUnlockedItems() const {
    float sum = 0.0f;
    for (const ShopPage* page : Pages()) {
        sum += static_cast<float>(page->ReturnUnlockedItems());
    }
    return sum;
}

float ShopManager::ReturnTotalItems() const {
    float sum = 0.0f;
    for (const ShopPage* page : Pages()) {
        sum += static_cast<float>(page->ReturnTotalItems());
    }
    return sum;
}

} // namespace beadloom
