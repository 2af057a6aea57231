/*
 * Empties the economy classes' static handler lists, which outlive the components subscribed to
 * them. After Reset a component is called again only once it has subscribed anew. Balances and
 * stored values are untouched; a new class-level list needs its own line here.
 */
#include "economy/EconomyState.h"

#include "economy/BoosterManager.h"
#include "economy/CoinsManager.h"
#include "economy/DailyRewardsScripts.h"
#include "economy/ShopManager.h"
#include "economy/UpgradesManager.h"

namespace beadloom {

void EconomyState::Reset() {
    CoinsManager::OnAwardCoins.Clear();
    CoinsManager::OnSpendCoins.Clear();
    CoinsManager::OnCoinsCollected.Clear();
    CoinsManager::OnReadyToLoadNextLevel.Clear();
    CoinsManager::OnShowCoinsUI.Clear();
    CoinsManager::OnHideCoinsUI.Clear();
    UpgradesManager::OnCoinsReceived.Clear();
    UpgradesManager::OnUpgradePurchased.Clear();
    BoosterManager::OnBoosterActivate.Clear();
    BoosterManager::OnBoosterDeactivate.Clear();
    ShopManager::OnItemPurchased.Clear();
    DailyRewardsScripts::OnDailyRewardClosed.Clear();
}

} // namespace beadloom
