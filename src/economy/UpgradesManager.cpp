/*
 * Works from the level kept in PrefsStore: Table and Key pick a track's data, StoredLevel brings
 * the saved index into range, and the purchase checks and Publish build on that. A purchase by
 * coins or video ends in Apply, which stores the level before publishing its value and refreshing
 * the panels. A coin notice leads to CheckForNewUpgrade, which hides the markers and leaves the
 * decision to a routine at the end of the frame. The level is not cached in the component, so a
 * changed store shows at the next read.
 */
#include "economy/UpgradesManager.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/PlayerData.h"
#include "core/PlayerDataManager.h"
#include "core/RunStats.h"
#include "economy/CoinsManager.h"
#include "economy/UpgradeOption.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/PrefsStore.h"

#include <memory>

namespace beadloom {

namespace {

// Table returns a reference, so its fallback has to outlive the call; a local empty vector would
// dangle.
const std::vector<Upgrade> kNoTable;

// Slot of a track in _warned, which has exactly two entries.
int Index(UpgradeType type) {
    return type == UpgradeType::SUCKDELAY ? 0 : 1;
}

} // namespace

// Reads the published value, not the table, so it reflects a level only once Publish has run for
// it.
float UpgradesManager::ReturnUpgradeLevel(UpgradeType type) {
    switch (type) {
    case UpgradeType::SUCKDELAY: return GameData::suckDelay;
    case UpgradeType::INCOME: return GameData::incomeMultiplier;
    }
    return 0.0f;
}

const std::vector<Upgrade>& UpgradesManager::Table(UpgradeType type) const {
    switch (type) {
    case UpgradeType::SUCKDELAY: return delayReductionUpgrades;
    case UpgradeType::INCOME: return incomeUpgrades;
    }
    return kNoTable;
}

std::string_view UpgradesManager::Key(UpgradeType type) {
    switch (type) {
    case UpgradeType::SUCKDELAY: return PlayerData::Keys::DelayReductionUpgrade;
    case UpgradeType::INCOME: return PlayerData::Keys::IncomeUpgrade;
    }
    return {};
}

// Callers index the table with this result, so it must lie in 0..size-1; an empty table also gives
// 0, which is why they check for emptiness or a next level first.
int UpgradesManager::StoredLevel(UpgradeType type) const {
    const std::string_view key = Key(type);
    const std::vector<Upgrade>& table = Table(type);
    if (key.empty() || table.empty()) {
        return 0;
    }
    const int stored = engine::PrefsStore::Main().GetInt(key, 0);
    const int last = static_cast<int>(table.size()) - 1;
    if (stored >= 0 && stored <= last) {
        return stored;
    }
    // With a table of 5 levels, a stored 7 reads as 4 and a stored -1 reads as 0.
    const int read = stored < 0 ? 0 : last;
    // This runs on many refreshes, so the flag keeps a bad value from filling the log.
    bool& warned = _warned[Index(type)];
    if (!warned) {
        warned = true;
        engine::Debug::LogWarning("Upgrades: the stored \"{}\" level {} is outside its table of {} levels; "
                                  "reading it as level {}",
                                  key, stored, table.size(), read);
    }
    return read;
}

// Asks the player data singleton first and falls back to the store, with the same default coin
// value, when there is none.
int UpgradesManager::StoredCoins() {
    if (const PlayerDataManager* data = PlayerDataManager::Singleton()) {
        return data->ReturnInt(PlayerData::PLAYERDATA::Coins);
    }
    return engine::PrefsStore::Main().GetInt(PlayerData::Keys::Coins,
                                             PlayerData::DefaultInt(PlayerData::PLAYERDATA::Coins));
}

// False for an empty table too, since 0 + 1 is not below 0. With 5 levels, stored level 3 passes
// and 4 does not.
bool UpgradesManager::HasNextLevel(UpgradeType type) const {
    return StoredLevel(type) + 1 < static_cast<int>(Table(type).size());
}

bool UpgradesManager::CanAfford(UpgradeType type) const {
    if (!HasNextLevel(type)) {
        return false;
    }
    // The cost sits on the level being bought, not on the one already held; the check above keeps
    // this index inside the table.
    return StoredCoins() >= Table(type)[static_cast<size_t>(StoredLevel(type) + 1)].cost;
}

void UpgradesManager::Awake() {
    if (useUpgrades) {
        // Publishing here puts the stored values into GameData before this component's own Start
        // refreshes the panels.
        Publish(UpgradeType::SUCKDELAY);
        Publish(UpgradeType::INCOME);
        return;
    }
    for (auto& h : upgradesUIElements) {
        if (engine::GameObject* go = h.Get()) {
            go->SetActive(false);
        }
    }
    GameData::incomeMultiplier = 1.0f;
}

void UpgradesManager::OnEnable() {
    // These lists are reached without an instance and can outlast this component, so each
    // subscription needs its matching removal in OnDisable.
    OnCoinsReceived.Subscribe(this, &UpgradesManager::CheckForNewUpgrade);
    EventsManager::LevelStartEvent.Subscribe(this, &UpgradesManager::EnableUpgradesWindow);
    EventsManager::LoadLevelFromCollectionsEvent.Subscribe(
        this, &UpgradesManager::EnableUpgradesWindowFromCollection);
}

void UpgradesManager::OnDisable() {
    OnCoinsReceived.Unsubscribe(this, &UpgradesManager::CheckForNewUpgrade);
    EventsManager::LevelStartEvent.Unsubscribe(this, &UpgradesManager::EnableUpgradesWindow);
    EventsManager::LoadLevelFromCollectionsEvent.Unsubscribe(
        this, &UpgradesManager::EnableUpgradesWindowFromCollection);
}

void UpgradesManager::Start() {
    UpdateOptions();
    CheckForNewUpgrade();
}

// Copies the value of the stored level into GameData. An empty table leaves the present value
// alone, and the check also protects the index below, because StoredLevel gives 0 for it.
void UpgradesManager::Publish(UpgradeType type) {
    const std::vector<Upgrade>& table = Table(type);
    if (table.empty()) {
        return;
    }
    const float value = table[static_cast<size_t>(StoredLevel(type))].upgrade;
    if (type == UpgradeType::SUCKDELAY) {
        GameData::suckDelay = value;
    } else {
        GameData::incomeMultiplier = value;
    }
}

void UpgradesManager::OnUpgradePower(bool boughtWithCoins) {
    boughtWithCoins ? BuyWithCoins(UpgradeType::SUCKDELAY) : BuyWithVideo(UpgradeType::SUCKDELAY);
}

void UpgradesManager::OnUpgradeIncome(bool boughtWithCoins) {
    boughtWithCoins ? BuyWithCoins(UpgradeType::INCOME) : BuyWithVideo(UpgradeType::INCOME);
}

void UpgradesManager::BuyWithCoins(UpgradeType type) {
    // At the last level there is no next level to pay for (and no button): nothing happens.
    if (!HasNextLevel(type)) {
        return;
    }
    // The target level and its cost are read before the coins are spent, so handlers of the spend
    // event cannot change what is being bought.
    const int next = StoredLevel(type) + 1;
    const int cost = Table(type)[static_cast<size_t>(next)].cost;
    if (StoredCoins() < cost) {
        return;
    }
    CoinsManager::OnSpendCoins.Raise(cost);
    Apply(type, next);
}

void UpgradesManager::BuyWithVideo(UpgradeType type) {
    if (!showRewarded) {
        return;
    }
    // The service calls back once per earned reward; a second call of the same callback (or one
    // arriving after this component is gone) credits nothing.
    auto credited = std::make_shared<bool>(false);
    // The video may outlast this component, so the callback holds a handle and looks the component
    // up again instead of keeping a raw this pointer.
    engine::Handle<UpgradesManager> self(this);
    // Copies of the callback share one flag through the shared pointer; a plain captured bool
    // would be separate in each copy.
    showRewarded([self, type, credited] {
        UpgradesManager* m = self.Get();
        if (m == nullptr || *credited) {
            return;
        }
        *credited = true;
        ++RunStats::upgradeVideos;
        m->RewardShown(type);
    });
}

void UpgradesManager::RewardShown(UpgradeType type) {
    if (Table(type).empty()) {
        return;
    }
    // The level is read when the reward arrives, not when the video was requested, so a coin
    // purchase made in between is built upon. At the last level Apply clamps the result.
    Apply(type, StoredLevel(type) + 1);
}

void UpgradesManager::Apply(UpgradeType type, int level) {
    const int last = static_cast<int>(Table(type).size()) - 1;
    const int stored = level < last ? level : last;
    // Must be compared before SetInt, since StoredLevel would then return the new level. In a
    // table of 5, level 5 requested from level 4 is clamped to 4 and does not count as bought.
    const bool bought = stored > StoredLevel(type);
    EventsManager::OnSendSound("SpawnCoins");
    engine::PrefsStore::Main().SetInt(Key(type), stored);
    if (bought) {
        ++RunStats::upgradesBought;
    }
    // Publish reads the level back from the store, so it has to follow SetInt.
    Publish(type);
    if (tubeAnimation) {
        tubeAnimation();
    }
    UpdateOptions();
}

// Also runs at start, on opening the window and after a marker check, so OnUpgradePurchased
// listeners must treat it as a refresh, not as proof of a purchase.
void UpgradesManager::UpdateOptions() {
    for (auto& h : upgradeOptions) {
        if (UpgradeOption* option = h.Get()) {
            option->AdjustButtonVisibility(*this);
            option->SetOption(*this);
        }
    }
    OnUpgradePurchased.Raise();
}

void UpgradesManager::CheckForNewUpgrade() {
    for (auto& h : notificationIcons) {
        if (engine::GameObject* icon = h.Get()) {
            icon->SetActive(false);
        }
    }
    if (!IsActiveAndEnabled()) {
        return;
    }
    // Replaces a check still waiting, so several coin notices in one frame lead to a single check.
    StopRoutine(_check);
    _check = StartRoutine(CheckAtEndOfFrame());
}

engine::Routine UpgradesManager::CheckAtEndOfFrame() {
    // Waiting lets the rest of the frame's coin and level changes land before the balance is
    // compared.
    co_await engine::EndOfFrame{};
    if (!HasNextLevel(UpgradeType::SUCKDELAY) && !HasNextLevel(UpgradeType::INCOME)) {
        co_return;
    }
    if (CanAfford(UpgradeType::SUCKDELAY) || CanAfford(UpgradeType::INCOME)) {
        for (auto& h : notificationIcons) {
            if (engine::GameObject* icon = h.Get()) {
                icon->SetActive(true);
            }
        }
    }
    UpdateOptions();
}

void UpgradesManager::ShowWindow(bool shown) {
    if (engine::GameObject* w = upgradesWindow.Get()) {
        w->SetActive(shown);
    }
    if (engine::GameObject* b = blocker.Get()) {
        b->SetActive(shown);
    }
}

void UpgradesManager::OpenUpgradesWindow() {
    ShowWindow(true);
    UpdateOptions();
}

void UpgradesManager::CloseWindow() {
    ShowWindow(false);
}

bool UpgradesManager::WindowOpen() const {
    const engine::GameObject* w = upgradesWindow.Get();
    return w != nullptr && w->ActiveSelf();
}

void UpgradesManager::EnableUpgradesWindow() {
    // Stays closed once every level of both tracks is owned, as there is nothing left to buy.
    if (!useUpgrades || !startUpgradesOpen || ReturnUnlockedItems() >= ReturnTotalItems()) {
        return;
    }
    // An active start screen has priority; a missing one does not hold the window back.
    if (const engine::GameObject* s = startScreen.Get(); s != nullptr && s->ActiveInHierarchy()) {
        return;
    }
    ShowWindow(true);
}

// Level indexes equal the number of purchases, because entry 0 is owned from the start. Levels 2
// and 3 give 5 unlocked items.
float UpgradesManager::ReturnUnlockedItems() const {
    return static_cast<float>(StoredLevel(UpgradeType::INCOME) + StoredLevel(UpgradeType::SUCKDELAY));
}

float UpgradesManager::ReturnTotalItems() const {
    // Removes the free starting entry of each table: two tables of 5 give 8. The cast comes before
    // the subtraction, so empty tables give -2 instead of wrapping around as unsigned.
    return static_cast<float>(delayReductionUpgrades.size() + incomeUpgrades.size()) - 2.0f;
}

void UpgradesManager::PopulateLists() {
    delayReductionUpgrades.clear();
    incomeUpgrades.clear();
    // The sign gives the direction of the values: -1 lowers the delay with each level, +1 raises
    // the income.
    auto fill = [](std::vector<Upgrade>& table, const char* name, int steps, int initialCost, int costStep,
                   float valueStep, float sign) {
        if (steps < 1) {
            // A table needs its starting level: the track then has nothing to buy.
            engine::Debug::LogError("Upgrades: {} is {}; it must be at least 1 (the starting level)", name,
                                    steps);
            steps = 1;
        }
        for (int i = 0; i < steps; ++i) {
            if (i == 0) {
                table.emplace_back(0, 1.0f);
                continue;
            }
            // The first paid level costs exactly the initial cost, hence i - 1. With 5 steps,
            // initial cost 100 and step 50, the costs are 0, 100, 150, 200, 250; a value step of
            // 0.1 takes income from 1.0 to 1.4 and delay from 1.0 to 0.6.
            const int cost = initialCost + costStep * (i - 1);
            table.emplace_back(cost, 1.0f + sign * valueStep * static_cast<float>(i));
        }
    };
    fill(delayReductionUpgrades, "delayReductionSteps", delayReductionSteps, delayReductionInitialCost,
         delayReductionStepCostIncrease, delayReductionStepIncrease, -1.0f);
    fill(incomeUpgrades, "incomeSteps", incomeSteps, incomeInitialCost, incomeStepCostIncrease,
         incomeStepIncrease, 1.0f);
}

} // namespace beadloom
