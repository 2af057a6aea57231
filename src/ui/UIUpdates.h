#pragma once

#include "core/BoosterType.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Canvas;
class CanvasGroup;
class GameObject;
class Image;
class Text;
class Toggle;
} // namespace engine

namespace beadloom {

class ButtonTextDisplayCoins;
class CoinsManager;
class FadeInAfterSeconds;
class MultiplierNeedle;

// The screens and the UI state: which screen shows (screens are addressed by object name; a name
// may be shared by several entries), the game screen's texts, and the win sequence: the win
// screen at once, the next-level panel 2.0 s later fading in with the claims, whose labels follow
// the needle every frame.
//
// Positions of `screens` used directly: 0, the screen a full-screen canvas hides while open; 4,
// the settings screen; 5, the next-level panel, whose nearest CanvasGroup (on it or above) fades
// in. With fewer than six entries those operations do nothing (with a warning at start).
class UIUpdates : public engine::Component {
public:
    static constexpr double kNextLevelScreenDelay = 2.0; // seconds after LevelWon
    static constexpr float kFadeRate = 7.0f;             // of the remaining alpha per second

    // --- Set with the scene ---
    engine::Handle<engine::Canvas> foregroundCanvas;
    engine::Handle<engine::Canvas> levelImagesCanvas;
    std::vector<engine::Handle<engine::GameObject>> screens;
    engine::Handle<engine::Text> version;
    engine::Handle<engine::Text> levelNumber;
    engine::Handle<engine::Text> levelProgress;
    engine::Handle<engine::Toggle> sounds;
    engine::Handle<engine::Toggle> haptics;
    engine::Handle<engine::GameObject> rewardNextButton;
    engine::Handle<engine::GameObject> rewardCollectionButton;
    engine::Handle<engine::GameObject> nextButton;
    engine::Handle<engine::GameObject> collectionsButton;
    engine::Handle<engine::Image> progressBar;
    std::vector<engine::Handle<engine::GameObject>> conffettis;
    engine::Handle<engine::Text> winScreenCoinsModified;
    engine::Handle<engine::Image> winBackground;
    engine::Handle<MultiplierNeedle> multiplierNeedle;
    engine::Handle<CoinsManager> coinsManager;
    // The delayed appearance of each plain claim button (its FadeInAfterSeconds hides the button
    // and shows it after its own delay); none: the button shows with the panel.
    engine::Handle<FadeInAfterSeconds> nextButtonFade;
    engine::Handle<FadeInAfterSeconds> collectionsButtonFade;
    // Whether a rewarded video can be shown now: the rewarded claims are dimmed while it cannot.
    std::function<bool()> rewardedAvailable;
    std::string applicationVersion = "0.0.0";

    void InitialSetup();
    std::string ReturnActiveScreen() const;
    std::string ReturnOpenScreen() const { return ReturnActiveScreen(); }
    bool ReturnForegroundCanvas() const;
    void EnableScreen(const std::string& screenName, bool disableAllOtherScreens);
    void DisableScreen(const std::string& screenName);
    void ToggleScreen(const std::string& screenName);
    void CloseSettings();
    void SetTextFields();
    void SetOptions();
    void EnableCanvas(engine::Canvas* canvas);
    void DisableCanvas(engine::Canvas* canvas);
    void ReturnToCollection(engine::Canvas* canvas);
    void ChangeFinalImageCanvasOrder();
    void SetProgressBar(float progress);

    // The claim values of ShowNextLevelScreen: rewarded (with the needle's m) and plain.
    static float RewardedValue(int amount, int m, bool boost, float income);
    static float PlainValue(int amount, bool boost, float income);
    // "CLAIM " + the value in its shortest form.
    static std::string ClaimText(float value);
    // The win screen's coins line: "40 Coins x1.5".
    static std::string CoinsLine(int amount, bool boost, float income);

    // Booster notices (the boosters connect them): the income booster sets the boost flag.
    void EnableIncomeBoost(BoosterType type);
    void DisableIncomeBoost(BoosterType type);
    bool IncomeBoostActive() const { return _isBoostActive; }
    bool NextLevelPanelShown() const;
    // A plain claim button is showing (after its delay) / a rewarded claim is available.
    bool PlainClaimShown() const;
    // Dims (or undims) the rewarded claims: alpha 0.5 on their graphics when unavailable.
    void SetRewardedLook(bool available);
    void MarkRewardedUnavailable() { _rewardedFailed = true; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ResetFromCollection();
    void Reset();
    void LevelWon();
    void LevelPostLoad();
    void HideProgressTexts(const std::string& imageName);
    void ShowNextLevelScreen();
    void RefreshClaimLabels();
    engine::Routine Fade();
    engine::GameObject* Screen(size_t position) const;
    engine::CanvasGroup* PanelGroup() const;
    static bool Shown(const engine::GameObject* screen);

    bool _isBoostActive = false;
    bool _rewardedFailed = false;
    int _rewardedLook = -1; // last look set: 0 dimmed, 1 available
    engine::RoutineHandle _nextLevelScreen;
    engine::RoutineHandle _fade;
};

} // namespace beadloom
