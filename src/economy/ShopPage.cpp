/*
 * Keeps one page's tiles, prices and selection in step with the preferences store. Initialize
 * rebuilds the run-time state from the stored text, and a purchase then updates both sides
 * together. `unlockedItems` ties the parts together: it is the number of unlocked tiles and also
 * the index of the next price, so it has to be right before a price is shown or compared.
 * Selection runs through the tile, which calls back into NewItemSelected to clear the other tiles
 * and store the choice. Button brightness is refreshed when the page appears, when coins are
 * collected and when a rewarded ad loads.
 */
#include "economy/ShopPage.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/PlayerData.h"
#include "core/RunStats.h"
#include "economy/CoinsManager.h"
#include "economy/ShopManager.h"
#include "economy/ShopProductButton.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/PrefsStore.h"
#include "engine/Random.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "kit/AdsManager.h"

#include <algorithm>

namespace beadloom {

namespace {

int StoredCoins() {
    return engine::PrefsStore::Main().GetInt(PlayerData::Keys::Coins, 0);
}

void SetAlpha(const engine::Handle<engine::Graphic>& graphic, float alpha) {
    if (engine::Graphic* g = graphic.Get()) {
        g->color.a = alpha;
    }
}

} // namespace

// The result is never empty: a text without a comma comes back as one part, and an empty text as
// one empty part.
std::vector<std::string> ShopPage::SplitShopText(const std::string& text) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', from)) {
        parts.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    parts.push_back(text.substr(from));
    return parts;
}

void ShopPage::SaveProductUnlocked(PRODUCTTYPE productType) {
    engine::PrefsStore& prefs = engine::PrefsStore::Main();
    const std::string stored = prefs.GetString(PlayerData::Keys::Shop, "");
    const std::string name(ProductTypeName(productType));
    const auto parts = SplitShopText(stored);
    // Whole parts are compared, because a plain text search would also find a name that is only a
    // piece of a longer one.
    if (std::find(parts.begin(), parts.end(), name) != parts.end()) {
        return;
    }
    prefs.SetString(PlayerData::Keys::Shop, stored + name + ",");
}

void ShopPage::OnEnable() {
    // Coin and ad events that were raised while the page was inactive did not reach it, so the
    // brightness is brought up to date before subscribing.
    RefreshPurchaceButtons();
    CoinsManager::OnCoinsCollected.Subscribe(this, &ShopPage::RefreshPurchaceButtons);
    Quillon::AdsManager::OnRewardedAdLoaded.Subscribe(this, &ShopPage::RefreshPurchaceButtons);
}

void ShopPage::OnDisable() {
    CoinsManager::OnCoinsCollected.Unsubscribe(this, &ShopPage::RefreshPurchaceButtons);
    Quillon::AdsManager::OnRewardedAdLoaded.Unsubscribe(this, &ShopPage::RefreshPurchaceButtons);
}

void ShopPage::Initialize() {
    // The order matters. The tiles are collected first, the free product is put into the store
    // before the store is read, the tiles learn their unlocked state from what was read, and only
    // an unlocked tile can then be selected. The buy button comes last but needs only the count.
    // The flag covers the selection step, which would otherwise overwrite the stored bead shape.
    _initializing = true;
    GetPageButtons();
    UnlockDefaultObject();
    GetUnlockedData();
    InitializeProducts();
    SelectProductFromPrefs();
    SetBuyButton();
    _initializing = false;
}

void ShopPage::GetPageButtons() {
    // Clearing first keeps a second Initialize from listing the tiles twice. Child order counts,
    // since the front tile is the page's free product.
    productButtons.clear();
    engine::GameObject* container = productContainer.Get();
    if (container == nullptr) {
        return;
    }
    for (engine::Transform* child : container->transform().Children()) {
        if (auto* button = child->gameObject().GetComponent<ShopProductButton>()) {
            productButtons.push_back(button);
        }
    }
}

void ShopPage::UnlockDefaultObject() {
    if (productButtons.empty()) {
        return;
    }
    ShopProductButton& first = *productButtons.front();
    const auto parts = SplitShopText(engine::PrefsStore::Main().GetString(PlayerData::Keys::Shop, ""));
    if (std::find(parts.begin(), parts.end(), ProductTypeName(first.ProductType())) != parts.end()) {
        return;
    }
    // Reached only while the store does not list the free product, as on a first start. The count
    // set here is replaced when GetUnlockedData reads the text that was just saved.
    first.UnlockProduct();
    SaveProductUnlocked(first.ProductType());
    unlockedItems = 1;
    first.OnItemSelected(); // the look only: the tile does not know its page yet
}

void ShopPage::GetUnlockedData() {
    pageData.clear();
    const auto parts = SplitShopText(engine::PrefsStore::Main().GetString(PlayerData::Keys::Shop, ""));
    for (const std::string& part : parts) {
        const bool onThisPage = std::any_of(productButtons.begin(), productButtons.end(), [&](auto* b) {
            return ProductTypeName(b->ProductType()) == part;
        });
        // A repeated name counts once, because the count picks the price: for "A,A,B," with both
        // tiles on this page the result is 2, not 3.
        if (onThisPage && std::find(pageData.begin(), pageData.end(), part) == pageData.end()) {
            pageData.push_back(part);
        }
    }
    unlockedItems = static_cast<int>(pageData.size());
}

void ShopPage::InitializeProducts() {
    for (ShopProductButton* button : productButtons) {
        const std::string_view name = ProductTypeName(button->ProductType());
        const bool unlocked = std::find(pageData.begin(), pageData.end(), name) != pageData.end();
        button->InitializeButton(*this, unlocked);
    }
}

void ShopPage::SelectProductFromPrefs() {
    if (productButtons.empty()) {
        return;
    }
    engine::PrefsStore& prefs = engine::PrefsStore::Main();
    const int stored = prefs.GetInt(pageID, 0);
    ShopProductButton* chosen = nullptr;
    for (ShopProductButton* button : productButtons) {
        // The tile must be unlocked as well as match, since a locked tile would ignore the
        // selection and leave the page without one.
        if (static_cast<int>(button->ProductType()) == stored && button->Unlocked()) {
            chosen = button;
        }
    }
    if (chosen == nullptr) {
        // A missing key also ends up here when 0 matches no unlocked tile, but that is normal
        // before the first selection is stored, so only a value that was really stored is
        // reported.
        if (prefs.HasKey(pageID)) {
            engine::Debug::LogWarning(
                "Shop page \"{}\": the stored selection {} is no unlocked product of the page; its "
                "free product is selected",
                pageID, stored);
        }
        chosen = productButtons.front();
    }
    chosen->OnItemSelected();
}

void ShopPage::NewItemSelected(PRODUCTTYPE productType) {
    // Every tile is told; the one with the chosen type ignores the call and keeps its selected
    // look.
    for (ShopProductButton* button : productButtons) {
        button->Deselect(productType);
    }
    engine::PrefsStore& prefs = engine::PrefsStore::Main();
    prefs.SetInt(pageID, static_cast<int>(productType));
    const std::string name(ProductTypeName(productType));
    // The page's own selection is stored in either case, but the shape in use changes only for
    // choices made after Initialize. Otherwise each page would write its own selection at start,
    // and the last page would win over the player's latest choice.
    if (!_initializing && name.find("Beads") != std::string::npos) {
        prefs.SetString(PlayerData::Keys::BeadShape, name);
        GameData::SetNewBeadMesh(name);
    }
}

ShopProductButton* ShopPage::SelectedButton() const {
    for (ShopProductButton* button : productButtons) {
        if (button->Selected()) {
            return button;
        }
    }
    return nullptr;
}

bool ShopPage::AllProductsBought() const {
    return std::all_of(productButtons.begin(), productButtons.end(), [](auto* b) { return b->Unlocked(); });
}

bool ShopPage::UnlockRandomProduct() {
    // Besides hiding the button, this check guarantees that at least one locked tile exists,
    // without which the drawing loop below could not end.
    if (AllProductsBought()) {
        if (engine::GameObject* button = unlockButton.Get()) {
            button->SetActive(false);
        }
        return false;
    }
    if (unlockedItems < 0 || unlockedItems >= static_cast<int>(priceList.size())) {
        engine::Debug::LogError("Shop page \"{}\": no price for product {} (priceList has {})", pageID,
                                unlockedItems + 1, priceList.size());
        return false;
    }
    // The count before the purchase is the index: with prices 0, 100, 200 and one product
    // unlocked, this one costs 100.
    const int price = priceList[static_cast<size_t>(unlockedItems)];
    if (StoredCoins() < price) {
        return false;
    }
    CoinsManager::OnSpendCoins.Raise(price);
    engine::Random& rng = random != nullptr ? *random : engine::Random::Shared();
    const int count = static_cast<int>(productButtons.size());
    ShopProductButton* unlocked = nullptr;
    // A tile that is already unlocked refuses and the draw is repeated, which leaves every locked
    // tile the same chance. The accepted draw has also unlocked the tile, so no separate step
    // follows.
    while (unlocked == nullptr) {
        ShopProductButton* candidate = productButtons[static_cast<size_t>(rng.NextRange(0, count))];
        if (candidate->UnlockProduct()) {
            unlocked = candidate;
        }
    }
    EventsManager::OnSendSound("SpawnCoins");
    SaveProductUnlocked(unlocked->ProductType());
    pageData.emplace_back(ProductTypeName(unlocked->ProductType()));
    unlocked->OnItemSelected();
    // The count must rise before the two refreshes, which read the next price through it, and
    // before the purchase notice, whose listeners may ask for the new totals.
    unlockedItems += 1;
    SetBuyButton();
    RefreshPurchaceButtons();
    ++RunStats::shopUnlocks;
    ShopManager::OnItemPurchased.Raise();
    return true;
}

void ShopPage::SetBuyButton() {
    // Compared with the number of tiles, not prices, so the button goes once nothing is left to
    // unlock.
    if (unlockedItems >= static_cast<int>(productButtons.size())) {
        if (engine::GameObject* button = unlockButton.Get()) {
            button->SetActive(false);
        }
        return;
    }
    if (engine::Text* text = unlockButtonText.Get()) {
        text->text = std::to_string(ReturnNextPrice());
    }
}

void ShopPage::RefreshPurchaceButtons() {
    // An unset function counts as no video being ready, which dims the button.
    const float videoAlpha = rewardedReady && rewardedReady() ? 1.0f : 0.5f;
    SetAlpha(rewardButtonBackground, videoAlpha);
    SetAlpha(rewardButtonPrice, videoAlpha);
    // Past the last price there is nothing to compare, so the coin button keeps its brightness.
    if (unlockedItems < static_cast<int>(priceList.size())) {
        const float coinAlpha = StoredCoins() < priceList[static_cast<size_t>(unlockedItems)] ? 0.5f : 1.0f;
        SetAlpha(coinButtonBackground, coinAlpha);
        SetAlpha(coinButtonPriceText, coinAlpha);
    }
}

void ShopPage::SetRewardButton(int amount) {
    if (engine::Text* text = rewardButtonText.Get()) {
        text->text = "+" + std::to_string(amount);
    }
}

bool ShopPage::CheckIfPlayerCanBuy() const {
    // With prices 0, 100, 200 and one product unlocked, 100 coins are enough and 99 are not. With
    // all three unlocked the index 3 is past the list and the answer is false.
    return unlockedItems >= 0 && unlockedItems < static_cast<int>(priceList.size()) &&
           StoredCoins() >= priceList[static_cast<size_t>(unlockedItems)];
}

int ShopPage::ReturnNextPrice() const {
    if (unlockedItems < 0 || unlockedItems >= static_cast<int>(priceList.size())) {
        return -1;
    }
    return priceList[static_cast<size_t>(unlockedItems)];
}

} // namespace beadloom
