#pragma once

#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Handle.h"
#include "engine/HandlerList.h"
#include "engine/Scene.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace beadloom {

class CoinElevator;

// The player's coin balance: applies the awards and spends that others request through the
// class-level notifications below, shows the balance in the counter and stores it under "Coins".
//
// An award raises the balance in memory at once and plays the fly-up (CoinElevator); the counter
// and the stored "Coins" follow when the fly-up ends (OnCoinsCollected). So that a game closed
// during the fly-up loses nothing, the award is also added at once to "PendingCoins", which the
// store of the balance clears and the next start adds to the balance if it never was. A spend is
// shown and stored at once.
//
// Balances saturate at the largest int (with a warning) instead of wrapping; a stored negative
// balance, only possible from a damaged store, reads as 0 with a warning.
class CoinsManager : public engine::Component {
public:
    using AwardCoins = engine::Delegate<void(int coinsToAward, float needleMultiplier, bool isBoostActive,
                                             bool shouldDivide)>;
    using SpendCoins = engine::Delegate<void(int amount)>;
    using Notice = engine::Delegate<void()>;

    // Class-level notifications (empty lists do nothing when raised). Reset by EconomyState.
    static constinit inline engine::HandlerList<AwardCoins> OnAwardCoins;
    static constinit inline engine::HandlerList<SpendCoins> OnSpendCoins;
    static constinit inline engine::HandlerList<Notice> OnCoinsCollected;
    static constinit inline engine::HandlerList<Notice> OnReadyToLoadNextLevel;
    static constinit inline engine::HandlerList<Notice> OnShowCoinsUI;
    static constinit inline engine::HandlerList<Notice> OnHideCoinsUI;

    // --- Settings (set with the scene) ---
    int coinsDivider = 10; // usable pixels per base coin; positive
    int coinsToSpawn = 5;  // coin sprites per fly-up; at least 1
    engine::Handle<engine::GameObject> coinCanvas;
    engine::Template coinTemplate;
    engine::Handle<engine::GameObject> coinSpawnPosition;
    engine::Handle<engine::Text> coinsText;

    // GameData::usablePixelsInLevel / coinsDivider, truncated toward zero.
    int ReturnAmountToAward() const;
    int PlayerCoins() const { return _playerCoins; }
    bool IsFromDailyReward() const { return _isFromDailyReward; }

    // The display format "#,##0" with full stops: 12345 -> "12.345".
    static std::string FormatCoins(int coins);
    // The coins a level award gives (the worked example of the award rules: with divider 10, 457
    // pixels and x3, 135; with income 1.5, 203; boosted, 675). Saturates at the largest int.
    static int LevelAward(int usablePixels, int divider, float needleMultiplier, bool isBoostActive,
                          float incomeMultiplier);

    // The income multiplier an award applies: GameData::incomeMultiplier, or 1 while nothing has
    // published one (it starts at 0; the upgrades publish theirs at start).
    static float EffectiveIncome(float incomeMultiplier) {
        return incomeMultiplier > 0.0f ? incomeMultiplier : 1.0f;
    }

    void Award(int coinsToAward, float needleMultiplier, bool isBoostActive, bool shouldDivide);
    void Spend(int coinsToSpend);
    void UpdatePlayerCoins();
    void ShowCanvas();
    void HideCanvas();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void SpawnCoinsFX();
    void ShowBalance();
    static int SaturatedAdd(int a, long long b, const char* what);

    CoinElevator* _coinElevator = nullptr;
    std::vector<engine::Handle<engine::GameObject>> _coinsToElevate;
    bool _isFromDailyReward = false;
    int _playerCoins = 0;
};

} // namespace beadloom
