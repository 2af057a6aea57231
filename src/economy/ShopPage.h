#pragma once

#include "core/ProductType.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Graphic;
class Random;
class Text;
} // namespace engine

namespace beadloom {

class ShopProductButton;

// One page of the bead-shape shop: its product tiles, its price list, the buy button that unlocks
// a random locked product of the page, and its selection, stored under `pageID`.
//
// Stored state (the preferences store, written at once): "Shop" lists every unlocked product's
// name, each followed by a comma, over all pages; the text is kept as it is read, and a part that
// names no tile of the page (another page's product, a shape this version does not have, the empty
// part after the last comma) does not count for the page. `pageID` holds the PRODUCTTYPE value of
// the page's selected product; a value that is not an unlocked product of the page selects the
// page's free product (its first tile). PlayerData::Keys::BeadShape holds the shape in use, so that
// the most recent selection over all pages survives a restart.
class ShopPage : public engine::Component {
public:
    // --- Set with the scene.
    std::string pageID;
    engine::Handle<engine::GameObject> productContainer;
    // Entry k: the price of the next product when k are unlocked; one entry per tile, entry 0
    // never charged (the free product is always unlocked). Checked by the scene (increasing, not
    // negative).
    std::vector<int> priceList;
    engine::Handle<engine::GameObject> unlockButton;
    engine::Handle<engine::Text> unlockButtonText;
    engine::Handle<engine::Text> rewardButtonText;
    engine::Handle<engine::Graphic> coinButtonBackground;
    engine::Handle<engine::Graphic> coinButtonPriceText;
    engine::Handle<engine::Graphic> rewardButtonBackground;
    engine::Handle<engine::Graphic> rewardButtonPrice;
    // Whether a rewarded video could be shown now (the shop manager wires it).
    std::function<bool()> rewardedReady;
    // The purchases' random source (the shop manager's); the shared one when null.
    engine::Random* random = nullptr;

    // --- Run-time state.
    std::vector<std::string> pageData;              // the stored names of this page's unlocked products
    std::vector<ShopProductButton*> productButtons; // the tiles, in child order of productContainer
    int unlockedItems = 0;

    const std::string& PageID() const { return pageID; }

    void Initialize();
    // Pays the next price and unlocks a locked product of the page, each equally likely, which
    // becomes the selection. Nothing happens (false) when every product is bought (the button is
    // hidden) or the stored balance is short of the price.
    bool UnlockRandomProduct();
    void NewItemSelected(PRODUCTTYPE productType);
    void RefreshPurchaceButtons();
    void SetRewardButton(int amount);
    void SetBuyButton();
    bool CheckIfPlayerCanBuy() const;
    // Entry unlockedItems of priceList, or -1 once every product is bought.
    int ReturnNextPrice() const;
    int ReturnTotalItems() const { return static_cast<int>(productButtons.size()); }
    int ReturnUnlockedItems() const { return unlockedItems; }
    // The selected tile, or null before Initialize.
    ShopProductButton* SelectedButton() const;

    // Appends "name," to the stored "Shop" text unless one of its parts already is the name.
    static void SaveProductUnlocked(PRODUCTTYPE productType);
    // The stored "Shop" text split at every ',' (so "A,B," gives "A", "B", "").
    static std::vector<std::string> SplitShopText(const std::string& text);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void GetPageButtons();
    void UnlockDefaultObject();
    void GetUnlockedData();
    void InitializeProducts();
    void SelectProductFromPrefs();
    bool AllProductsBought() const;

    bool _initializing = false; // selections made by Initialize leave the bead shape alone
};

} // namespace beadloom
