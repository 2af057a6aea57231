#pragma once

namespace beadloom {

// The economy library's shared state: the class-level notification lists of CoinsManager,
// UpgradesManager, BoosterManager and DailyRewardsScripts.
class EconomyState {
public:
    EconomyState() = delete;
    static void Reset();
};

} // namespace beadloom
