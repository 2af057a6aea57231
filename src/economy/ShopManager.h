#pragma once

#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Handle.h"
#include "engine/HandlerList.h"
#include "engine/Random.h"

#include <functional>
#include <vector>

namespace beadloom {

class ShopPage;

// The bead-shape shop: its pages (each a ShopPage), the window (blocker, close button, one page
// shown at a time), the coins paid for watching a rewarded video in the shop, and the new-item
// markers lit while some page's next product is affordable.
//
// At start it reads "RewardsScale", initialises every page, puts the video reward on their
// buttons, makes the stored bead shape (PlayerData::Keys::BeadShape, the most recent selection)
// the one in use when a page still has it selected (else page 0's selection), and sets the markers.
// The markers follow LevelPostLoad, the coin counter being shown, every coin collection and the
// shop closing.
class ShopManager : public engine::Component {
public:
    using Notice = engine::Delegate<void()>;
    // Raised after every purchase. Reset by EconomyState.
    static constinit inline engine::HandlerList<Notice> OnItemPurchased;

    // --- Set with the scene.
    std::vector<engine::Handle<engine::GameObject>> pages; // page 0 shows when the shop opens
    engine::Handle<engine::GameObject> blocker;
    engine::Handle<engine::GameObject> closeButton;
    std::vector<engine::Handle<engine::GameObject>> newItemOnShopIcons;
    // Coins for the 1st, 2nd, ... video watched in the shop; the last entry repeats. Checked by the
    // scene (not empty, not negative).
    std::vector<int> rewardsAmount{100};
    // The rewarded video service (wired by the scene): whether a video can show now, and showing
    // one (the callback runs once its reward is earned).
    std::function<bool()> rewardedReady;
    std::function<bool(std::function<void()> onRewarded)> showRewarded;
    // The purchases' random source (seeded by the scene).
    engine::Random random;

    // Index of the next video reward in rewardsAmount.
    int rewardsScale = 0;

    void OpenShop();
    void OnCloseShop();
    // Shows page `index` of `pages` and hides the others (the page tabs).
    void ShowPage(int index);
    void OnWatchShopReward();
    void RewardShown();
    void OnBuyRandomProduct(ShopPage& page);
    // Development: 100000 coins as a non-level award.
    void Test();
    void CheckForNewItemsAvailable();

    bool IsOpen() const { return _open; }
    // The pages that carry a ShopPage, in the order of `pages`.
    std::vector<ShopPage*> Pages() const;
    float ReturnUnlockedItems() const;
    float ReturnTotalItems() const;
    // Coins the next video in the shop pays.
    int NextReward() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void ApplyBeadShape();

    bool _open = false;
    bool _started = false;
};

} // namespace beadloom
