#pragma once

#include "engine/Component.h"

namespace beadloom {

// Sits beside a DisplayShopPurchases and, while active, has it recount on every
// ShopManager::OnItemPurchased (the percentage itself knows nothing of the shop).
class ShopPercentageNotice : public engine::Component {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Purchased();
};

} // namespace beadloom
