#include "economy/EconomyState.h"

#include "economy/CoinsManager.h"
#include "economy/DailyRewardsScripts.h"

namespace beadloom {

void EconomyState::Reset() {
    CoinsManager::OnAwardCoins.Clear();
    CoinsManager::OnSpendCoins.Clear();
    CoinsManager::OnCoinsCollected.Clear();
    CoinsManager::OnReadyToLoadNextLevel.Clear();
    CoinsManager::OnShowCoinsUI.Clear();
    CoinsManager::OnHideCoinsUI.Clear();
    DailyRewardsScripts::OnDailyRewardClosed.Clear();
}

} // namespace beadloom
