/*
 * Keeps the percentage label in step with the shop: subscribes while enabled, unsubscribes when
 * disabled, and on a purchase calls SetText on the DisplayShopPurchases of its own object.
 */
#include "scene/ShopPercentageNotice.h"

#include "economy/PurchasesPercentage.h"
#include "economy/ShopManager.h"
#include "engine/GameObject.h"

namespace beadloom {

void ShopPercentageNotice::OnEnable() {
    ShopManager::OnItemPurchased.Subscribe(this, &ShopPercentageNotice::Purchased);
}

void ShopPercentageNotice::OnDisable() {
    ShopManager::OnItemPurchased.Unsubscribe(this, &ShopPercentageNotice::Purchased);
}

void ShopPercentageNotice::Purchased() {
    if (auto* percentage = GetComponent<DisplayShopPurchases>()) {
        percentage->SetText();
    }
}

} // namespace beadloom
