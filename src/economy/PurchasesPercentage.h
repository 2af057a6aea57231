#pragma once

#include "engine/Component.h"

#include <functional>

namespace beadloom {

// On a text: a share of purchases ("11%"), unlocked items over all items, written at the end of
// the frame in which it is created, becomes active or SetText is called.
//
// It reads its counts through two functions rather than the store it counts, so that it knows
// nothing of the shop's or the upgrades' classes: their builder connects `unlockedItems` and
// `totalItems` to the manager's ReturnUnlockedItems / ReturnTotalItems and calls SetText on each
// purchase notice. Until they are connected the text keeps what it showed.
class PurchasesPercentage : public engine::Component {
public:
    std::function<float()> unlockedItems;
    std::function<float()> totalItems;

    void SetText();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine Recompute();
};

// Bead shapes unlocked, free ones included (the shop's ReturnUnlockedItems / ReturnTotalItems).
class DisplayShopPurchases : public PurchasesPercentage {};

// Upgrade levels bought over levels to buy, both tracks (the upgrades' ReturnUnlockedItems /
// ReturnTotalItems).
class DisplayUpgradesPurchases : public PurchasesPercentage {};

} // namespace beadloom
