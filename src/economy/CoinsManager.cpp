/*
 * Holds the coin balance and carries it through awards, spends and storage. Award adds the full
 * amount at once, saves the result under a pending key and starts the coin fly-up. When
 * CoinElevator raises OnCoinsCollected, UpdatePlayerCoins shows the balance, stores it and removes
 * the pending key; Spend goes there directly, without a fly-up. If a run ends in between, Start
 * finds the pending key in the next run and adopts its value. The Coins item is written through an
 * event that PlayerDataManager handles, so that manager must be listening.
 */
#include "economy/CoinsManager.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/PlayerData.h"
#include "core/PlayerDataManager.h"
#include "core/RunStats.h"
#include "economy/CoinElevator.h"
#include "economy/UpgradesManager.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/PrefsStore.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <limits>

namespace beadloom {

namespace {

constexpr long long kIntMax = std::numeric_limits<int>::max();

int ClampToInt(double v) {
    if (!(v < static_cast<double>(kIntMax))) {
        return static_cast<int>(kIntMax);
    }
    if (v < 0.0) {
        return 0;
    }
    return static_cast<int>(v);
}

} // namespace

// The level's base amount before any multiplier, by the same integer division as LevelAward: 1050
// pixels with a divider of 100 give 10.
int CoinsManager::ReturnAmountToAward() const {
    return coinsDivider > 0 ? GameData::usablePixelsInLevel / coinsDivider : 0;
}

std::string CoinsManager::FormatCoins(int coins) {
    const bool negative = coins < 0;
    // Widened before negating, since the smallest int has no positive counterpart in int.
    std::string digits =
        std::to_string(negative ? -static_cast<long long>(coins) : static_cast<long long>(coins));
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out += digits[i];
        // Digits still to come; a dot follows whenever they form whole groups of three. For
        // 1234567 that is after the 1 (6 left) and after the 4 (3 left), giving "1.234.567".
        const size_t left = n - i - 1;
        if (left > 0 && left % 3 == 0) {
            out += '.';
        }
    }
    return negative ? "-" + out : out;
}

// Rounds in stages, so the order matters. 1050 pixels with a divider of 100 give a base of 10, and
// a needle multiplier of 2.5 makes it 25. Without the boost, an effective income of 1.5 gives
// 37.5, rounded up to 38.
int CoinsManager::LevelAward(int usablePixels, int divider, float needleMultiplier, bool isBoostActive,
                             float incomeMultiplier) {
    if (divider <= 0) {
        return 0;
    }
    const int base = usablePixels / divider;
    const int amount =
        ClampToInt(std::ceil(static_cast<double>(base) * static_cast<double>(needleMultiplier)));
    // The boost replaces the income multiplier rather than adding to it, and its product is cut
    // down to a whole number, not rounded up.
    if (isBoostActive) {
        return ClampToInt(static_cast<double>(amount) * GameData::IncomeBoostAmount);
    }
    // The product in single precision, as the claim labels compute it.
    return ClampToInt(
        std::ceil(static_cast<double>(EffectiveIncome(incomeMultiplier) * static_cast<float>(amount))));
}

// Adds in 64 bits so that the sum can be checked before it is narrowed. A balance of 2147483000
// plus 1000 would pass the int limit and stays at 2147483647, with a warning. The lower limit is
// applied without one.
int CoinsManager::SaturatedAdd(int a, long long b, const char* what) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > kIntMax) {
        engine::Debug::LogWarning("Coins: {} of {} on a balance of {} passes the largest balance; kept at {}",
                                  what, b, a, kIntMax);
        return static_cast<int>(kIntMax);
    }
    if (sum < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(sum);
}

void CoinsManager::Awake() {
    // May be null when the object has no elevator; SpawnCoinsFX then settles the award without a
    // fly-up.
    _coinElevator = GetComponent<CoinElevator>();
}

void CoinsManager::OnEnable() {
    OnAwardCoins.Subscribe(this, &CoinsManager::Award);
    OnSpendCoins.Subscribe(this, &CoinsManager::Spend);
    OnCoinsCollected.Subscribe(this, &CoinsManager::UpdatePlayerCoins);
    OnShowCoinsUI.Subscribe(this, &CoinsManager::ShowCanvas);
    OnHideCoinsUI.Subscribe(this, &CoinsManager::HideCanvas);
    EventsManager::LevelPostLoadEvent.Subscribe(this, &CoinsManager::ShowCanvas);
}

void CoinsManager::OnDisable() {
    OnAwardCoins.Unsubscribe(this, &CoinsManager::Award);
    OnSpendCoins.Unsubscribe(this, &CoinsManager::Spend);
    OnCoinsCollected.Unsubscribe(this, &CoinsManager::UpdatePlayerCoins);
    OnShowCoinsUI.Unsubscribe(this, &CoinsManager::ShowCanvas);
    OnHideCoinsUI.Unsubscribe(this, &CoinsManager::HideCanvas);
    EventsManager::LevelPostLoadEvent.Unsubscribe(this, &CoinsManager::ShowCanvas);
}

void CoinsManager::Start() {
    int stored = PlayerData::DefaultInt(PlayerData::PLAYERDATA::Coins);
    if (const PlayerDataManager* data = PlayerDataManager::Singleton()) {
        stored = data->ReturnInt(PlayerData::PLAYERDATA::Coins);
    } else {
        // Without a registered PlayerDataManager the balance is read straight from its key, with
        // the same default.
        stored = engine::PrefsStore::Main().GetInt(PlayerData::Keys::Coins, stored);
    }
    if (stored < 0) {
        engine::Debug::LogWarning(
            "Coins: the stored balance {} is negative (a damaged store); reading it as 0", stored);
        stored = 0;
    }
    _playerCoins = stored;
    // The balance of a fly-up that never ended (the game was closed during it) is the player's.
    engine::PrefsStore& prefs = engine::PrefsStore::Main();
    // This GetInt takes no default and yields an optional, so a missing key is distinct from a
    // pending balance of 0.
    if (const auto pending = prefs.GetInt(PlayerData::Keys::PendingCoins)) {
        if (*pending >= 0) {
            engine::Debug::Log(
                "Coins: the last run ended before its award of {} coins was stored; storing it",
                *pending - _playerCoins);
            // The key holds a whole balance, not the award, so it replaces the stored one. With
            // 100 stored and 130 pending the result is 130, and it is still 130 if the last run
            // had already stored Coins but not yet removed the key.
            _playerCoins = *pending;
            EventsManager::OnStoreIntPrefsEvent(PlayerData::PLAYERDATA::Coins, _playerCoins);
        } else {
            engine::Debug::LogWarning(
                "Coins: the pending balance {} is negative (a damaged store); keeping the stored {}",
                *pending, _playerCoins);
        }
        // Removed only after the balance has been sent to the store, so a run that ends in between
        // can recover again. A negative value is removed too, or the warning would return at each
        // start.
        prefs.DeleteKey(PlayerData::Keys::PendingCoins);
    }
    ShowBalance();
}

void CoinsManager::ShowBalance() {
    if (engine::Text* text = coinsText.Get()) {
        text->text = FormatCoins(_playerCoins);
    }
}

// With `shouldDivide`, `coinsToAward` is a level's pixel count and goes through LevelAward;
// otherwise it is the final amount and the multipliers are ignored. The same flag decides whether
// UpdatePlayerCoins later announces that the next level can load.
void CoinsManager::Award(int coinsToAward, float needleMultiplier, bool isBoostActive, bool shouldDivide) {
    int amount = coinsToAward;
    if (shouldDivide) {
        amount = LevelAward(coinsToAward, coinsDivider, needleMultiplier, isBoostActive,
                            GameData::incomeMultiplier);
        _isFromDailyReward = false;
    } else {
        _isFromDailyReward = true;
    }
    if (amount < 0) {
        engine::Debug::LogWarning("Coins: an award of {} is negative; nothing awarded", amount);
        amount = 0;
    }
    const int before = _playerCoins;
    _playerCoins = SaturatedAdd(_playerCoins, amount, "an award");
    // Counts what the balance really gained, which is less than `amount` when the sum was capped.
    RunStats::coinsAwarded += static_cast<int64_t>(_playerCoins) - before;
    // Logged before the store: a run killed between the two leaves either balance of this line.
    engine::Debug::Log("Coins: award of {} (balance {} -> {}){}", amount, before, _playerCoins,
                       shouldDivide ? " for a level" : "");
    // Kept at once, so the award survives the game being closed before the fly-up stores it.
    engine::PrefsStore::Main().SetInt(PlayerData::Keys::PendingCoins, _playerCoins);
    EventsManager::OnSendSound("SpawnCoins");
    SpawnCoinsFX();
}

void CoinsManager::SpawnCoinsFX() {
    engine::Scene& s = scene();
    // Coins of an earlier award go first, because PassCoinsToList will forget them without
    // destroying them.
    for (auto& h : _coinsToElevate) {
        if (engine::GameObject* coin = h.Get()) {
            s.Destroy(*coin);
        }
    }
    _coinsToElevate.clear();
    engine::GameObject* spawn = coinSpawnPosition.Get();
    if (coinTemplate && spawn != nullptr) {
        for (int i = 0; i < coinsToSpawn; ++i) {
            _coinsToElevate.emplace_back(&s.Instantiate(coinTemplate, &spawn->transform()));
        }
    }
    if (_coinElevator != nullptr && !_coinsToElevate.empty()) {
        _coinElevator->PassCoinsToList(_coinsToElevate);
    } else {
        // Nothing can fly: count the coins at once rather than never.
        UpdatePlayerCoins();
    }
}

void CoinsManager::UpdatePlayerCoins() {
    ShowBalance();
    // The pending balance first: whenever the run ends, one of the two keys holds this balance.
    engine::PrefsStore& prefs = engine::PrefsStore::Main();
    // The key exists only while an award is unsettled; a plain spend usually finds none and must
    // not create one.
    const bool pending = prefs.HasKey(PlayerData::Keys::PendingCoins);
    if (pending) {
        // A spend can arrive during a fly-up. If an award made 130 pending and 50 is then spent,
        // the key must become 80 before Coins is written, or a run ending before the delete would
        // bring back 130.
        prefs.SetInt(PlayerData::Keys::PendingCoins, _playerCoins);
    }
    EventsManager::OnStoreIntPrefsEvent(PlayerData::PLAYERDATA::Coins, _playerCoins);
    if (pending) {
        prefs.DeleteKey(PlayerData::Keys::PendingCoins);
    }
    if (!_isFromDailyReward) {
        OnReadyToLoadNextLevel.Raise();
    }
    // Raised last, after spends as well as awards, when the balance has been shown and sent to the
    // store.
    UpgradesManager::OnCoinsReceived.Raise();
}

void CoinsManager::Spend(int coinsToSpend) {
    const int before = _playerCoins;
    // Widened before negating so that no int value overflows; SaturatedAdd then limits the result.
    _playerCoins = SaturatedAdd(_playerCoins, -static_cast<long long>(coinsToSpend), "a spend");
    RunStats::coinsSpent += before - static_cast<int64_t>(_playerCoins);
    engine::Debug::Log("Coins: spend of {} (balance {} -> {})", coinsToSpend, before, _playerCoins);
    UpdatePlayerCoins();
}

void CoinsManager::ShowCanvas() {
    if (engine::GameObject* c = coinCanvas.Get()) {
        c->SetActive(true);
    }
}

void CoinsManager::HideCanvas() {
    if (engine::GameObject* c = coinCanvas.Get()) {
        c->SetActive(false);
    }
}

} // namespace beadloom
