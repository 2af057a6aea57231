#pragma once

#include "core/UpgradeType.h"
#include "economy/Upgrade.h"
#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Handle.h"
#include "engine/HandlerList.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace beadloom {

class UpgradeOption;

// The two permanent upgrade tracks (suck delay, income): their tables, the player's level of each
// (stored under "DelayReductionUpgrade" and "IncomeUpgrade"), the values published into GameData
// (suckDelay, incomeMultiplier), the upgrades window and the markers that announce an affordable
// next level. A level is bought with coins (the stored balance must cover its cost) or with a
// rewarded video; either way the level goes up by one, never past the table's last index.
//
// A stored level outside its table (a shorter table in a later version, a damaged store) reads as
// the nearest level of the table, with one warning per track; the stored value is kept.
class UpgradesManager : public engine::Component {
public:
    using Notice = engine::Delegate<void()>;

    // Raised by the coins whenever the balance has been shown and stored; re-checks the markers.
    static constinit inline engine::HandlerList<Notice> OnCoinsReceived;
    // Raised at the end of every UpdateOptions (the upgrades percentage listens).
    static constinit inline engine::HandlerList<Notice> OnUpgradePurchased;

    // --- Settings (set with the scene) ---
    bool useUpgrades = true;
    bool startUpgradesOpen = false;
    std::function<void()> tubeAnimation; // plays the tube's upgrade animation
    engine::Handle<engine::GameObject> upgradesWindow;
    engine::Handle<engine::GameObject> blocker;
    std::vector<Upgrade> delayReductionUpgrades; // entry 0 is the starting level
    std::vector<Upgrade> incomeUpgrades;         // entry 0 is the starting level
    std::vector<engine::Handle<engine::GameObject>> notificationIcons;
    // Generator parameters of PopulateLists.
    int delayReductionSteps = 5;
    int delayReductionInitialCost = 100;
    float delayReductionStepIncrease = 0.1f;
    int delayReductionStepCostIncrease = 50;
    int incomeSteps = 5;
    int incomeInitialCost = 100;
    float incomeStepIncrease = 0.1f;
    int incomeStepCostIncrease = 50;
    engine::Handle<engine::GameObject> startScreen;
    std::vector<engine::Handle<engine::GameObject>> upgradesUIElements;
    std::vector<engine::Handle<UpgradeOption>> upgradeOptions;
    // The rewarded video service (the scene wires the kit's): whether a video is ready, and showing
    // one (false when none could start; the callback runs once the reward is earned).
    std::function<bool()> isRewardedReady;
    std::function<bool(std::function<void()> onRewarded)> showRewarded;

    const std::vector<Upgrade>& DelayReductionUpgrades() const { return delayReductionUpgrades; }
    const std::vector<Upgrade>& IncomeUpgrades() const { return incomeUpgrades; }
    bool UseUpgrades() const { return useUpgrades; }

    // GameData::suckDelay for SUCKDELAY, GameData::incomeMultiplier for INCOME, else 0.
    static float ReturnUpgradeLevel(UpgradeType type);

    // Buy the next level of a track: with coins (true) or a rewarded video (false).
    void OnUpgradePower(bool boughtWithCoins);
    void OnUpgradeIncome(bool boughtWithCoins);
    void OpenUpgradesWindow();
    void CloseWindow();
    bool WindowOpen() const;
    // Rebuilds both tables from the generator parameters. A step count below 1 is an error and
    // gives the table its starting level only.
    void PopulateLists();
    float ReturnUnlockedItems() const;
    float ReturnTotalItems() const;
    void UpdateOptions();
    // Hides the markers now and shows them at the end of the frame when a next level is affordable.
    void CheckForNewUpgrade();

    // The table and the stored key of a track (an empty table for any other type).
    const std::vector<Upgrade>& Table(UpgradeType type) const;
    static std::string_view Key(UpgradeType type);
    // The player's level of a track as an index into its table (see the class comment).
    int StoredLevel(UpgradeType type) const;
    // The stored coin balance.
    static int StoredCoins();
    bool HasNextLevel(UpgradeType type) const;
    // A next level exists and the stored balance covers it.
    bool CanAfford(UpgradeType type) const;
    bool IsRewardedReady() const { return isRewardedReady && isRewardedReady(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void BuyWithCoins(UpgradeType type);
    void BuyWithVideo(UpgradeType type);
    void RewardShown(UpgradeType type);
    void RewardShownPower() { RewardShown(UpgradeType::SUCKDELAY); }
    void RewardShownIncome() { RewardShown(UpgradeType::INCOME); }
    // Stores `level` (clamped to the table), publishes it, plays the animation, refreshes.
    void Apply(UpgradeType type, int level);
    void Publish(UpgradeType type);
    void EnableUpgradesWindow();
    void EnableUpgradesWindowFromCollection(const std::string&) { EnableUpgradesWindow(); }
    void ShowWindow(bool shown);
    engine::Routine CheckAtEndOfFrame();

    engine::RoutineHandle _check;
    mutable bool _warned[2] = {false, false};
};

} // namespace beadloom
