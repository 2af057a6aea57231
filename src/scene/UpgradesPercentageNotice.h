#pragma once

#include "engine/Component.h"

namespace beadloom {

// Sits beside a DisplayUpgradesPurchases and, while active, has it recount on every
// UpgradesManager::OnUpgradePurchased (the percentage itself knows nothing of the upgrades).
class UpgradesPercentageNotice : public engine::Component {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Purchased();
};

} // namespace beadloom
