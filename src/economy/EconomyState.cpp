#include "economy/EconomyState.h"

#include "economy/CoinsManager.h"
#include "economy/DailyRewardsScripts.h"
#include "economy/ShopManager.h"

namespace beadloom {

void EconomyState::Reset() {
    CoinsManager::OnAwardCoins.Clear();
    CoinsManager::OnSpendCoins.Clear();
    CoinsManager::OnCoinsCollected.Clear();
    CoinsManager::OnReadyToLoadNextLevel.Clear();
    CoinsManager::OnShowCoinsUI.Clear();
    CoinsManager::OnHideCoinsUI.Clear();
    ShopManager::OnItemPurchased.Clear();
    DailyRewardsScripts::OnDailyRewardClosed.Clear();
}

} // namespace beadloom
