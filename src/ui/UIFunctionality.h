#pragma once

#include "core/BoosterType.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "ui/RewardedVideo.h"

namespace engine {
class Canvas;
class Toggle;
} // namespace engine

namespace beadloom {

class MultiplierNeedle;
class UIManager;
class UIUpdates;

// The operations the buttons and toggles call: screen changes through UIManager, hub events for
// the level flow, and on the win screen the four claims: plain or rewarded (a video first, the
// needle's multiplier), each awarding the level's coins and, once they are counted
// (CoinsManager::OnReadyToLoadNextLevel), going on to the next level or back to the collection.
//
// Guard: the first rewarded claim tap of a level sets nextButtonClicked (cleared at the next
// LevelPostLoad) and later claim taps are ignored, with one exception that keeps a player from
// being stuck on the win screen: while no coins have been awarded for this level (the video could
// not be shown or was closed before the reward), the plain claim still acts; the rewarded claims
// then look unavailable. So every level gives at most one award and one level load, however many
// taps arrive in a frame or while coins fly.
class UIFunctionality : public engine::Component {
public:
    engine::Handle<UIManager> uiManager;
    engine::Handle<UIUpdates> uiUpdates;
    engine::Handle<engine::Canvas> collectionCanvas; // null until the collection browser exists
    engine::Handle<MultiplierNeedle> multiplierNeedle;
    RewardedVideo rewardedVideo = RewardedVideo::NeverReady();

    void BtnPlay();
    void BtnSettings();
    void BtnHome();
    void BtnVibration(engine::Toggle& toggle);
    void BtnSound(engine::Toggle& toggle);
    void BtnCloseCanvas(engine::Canvas* canvasToDisable);
    void BtnOpenCanvas(engine::Canvas* canvasToEnable);
    void BtnNextLevel();
    void BtnReturnToCollection(engine::Canvas* canvasToEnable);
    void BtnRewardNextLevel();
    void BtnRewardCollectionLevel();
    void BtnBackToEndless();
    void BtnRestart(engine::Canvas* canvas);

    // Booster notices (the boosters connect them).
    void EnableIncomeBoost(BoosterType type);
    void DisableIncomeBoost(BoosterType type);

    bool NextButtonClicked() const { return nextButtonClicked; }
    bool Awarded() const { return _awarded; }
    bool ReadyToLoad() const { return readyToLoad; }
    int MultiplierClicked() const { return _multiplierClicked; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void LevelPostLoad();
    void ReadyToLoadNextLevel();
    void NextRewardShown();
    void CollectionRewardShown();
    bool PlainGuard();
    bool RewardedGuard();
    void ClaimAndThen(float multiplier, bool toCollection, engine::Canvas* canvas);
    void ShowRewarded(bool collection);
    engine::Routine WaitThenNextLevel();
    engine::Routine WaitThenCollection(engine::Handle<engine::Canvas> canvas);

    bool readyToLoad = false;
    bool nextButtonClicked = false;
    bool _awarded = false;
    int _multiplierClicked = 1;
    bool _isBoosterActive = false;
    unsigned _level = 0; // counts post-loads: a reward callback from an earlier level is ignored
};

} // namespace beadloom
