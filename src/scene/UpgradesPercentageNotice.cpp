/*
 * Ties the purchase notice to the percentage text beside it: the subscription lasts from enable to
 * disable, and the sibling is looked up at each purchase, so without one a purchase changes
 * nothing here.
 */
#include "scene/UpgradesPercentageNotice.h"

#include "economy/PurchasesPercentage.h"
#include "economy/UpgradesManager.h"
#include "engine/GameObject.h"

namespace beadloom {

void UpgradesPercentageNotice::OnEnable() {
    UpgradesManager::OnUpgradePurchased.Subscribe(this, &UpgradesPercentageNotice::Purchased);
}

void UpgradesPercentageNotice::OnDisable() {
    UpgradesManager::OnUpgradePurchased.Unsubscribe(this, &UpgradesPercentageNotice::Purchased);
}

void UpgradesPercentageNotice::Purchased() {
    if (auto* percentage = GetComponent<DisplayUpgradesPurchases>()) {
        percentage->SetText();
    }
}

} // namespace beadloom
