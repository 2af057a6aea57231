#pragma once

#include "core/BoosterType.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <functional>
#include <memory>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace beadloom {

class BoosterSwitches;
class PlayerCollection;

// The development panel. Levels: the left and right arrow keys, and DevelopmentLoadLevel(index)
// for the panel's buttons, raise DevelopmentLoadLevel(index) (the level flow steps along the
// endless sequence, wrapping) and then refresh levelLabel ("LEVEL: " + the current level); both
// arrows in one frame step back only. The label is also refreshed 0.1 s after start and on every
// LevelPreload and LevelPreloadFromCollection while active. debugText is not written.
//
// The rest of the panel: F1, or tapsToOpen taps on the version text (each within tapWindow
// seconds of the one before), show and hide `panel`; AddCoins awards coinsToAdd at once (no
// divider, no multiplier); EnableAllImages marks every picture completed (nothing saved);
// DisableAllImages marks every picture not completed and rewrites the save file, keeping every
// preference (PlayerCollection::ClearAllImages); the
// reset asks first (`confirmation`), then deletes every preference, marks every picture not
// completed and rewrites the save file (PlayerCollection::DisableAllImages) and reloads the scene
// so that nothing still holds the old progress; the booster toggles switch the boosters through
// `boosters` (dimmed and inert while none is connected); the log level steps through the kit's
// logger thresholds.
//
// The scene adds this component only when the runner gets --dev-panel or the settings enable the
// panel, so a player never meets it.
class DevelopmentUI : public engine::Component {
public:
    // --- Settings (set with the scene) ---
    int coinsToAdd = 1000;
    int tapsToOpen = 5;
    float tapWindow = 2.0f; // seconds
    static constexpr float kLabelDelay = 0.1f;

    // --- References (connected by the scene) ---
    engine::Handle<engine::Text> levelLabel;
    engine::Handle<engine::Text> debugText;
    engine::Handle<engine::Text> logLevelLabel;
    engine::Handle<engine::GameObject> panel;        // hidden at start
    engine::Handle<engine::GameObject> confirmation; // the reset's question; hidden at start
    std::shared_ptr<PlayerCollection> collection;    // the scene's
    BoosterSwitches* boosters = nullptr;             // null while no booster code is connected
    std::function<void()> reloadScene;               // after a reset

    void DevelopmentLoadLevel(int index);
    void SetLabel();

    void SetPanelVisible(bool visible);
    void TogglePanel() { SetPanelVisible(!PanelVisible()); }
    bool PanelVisible() const;
    // One tap on the version text.
    void VersionTapped();

    void AddCoins();
    void EnableAllImages();
    void DisableAllImages();
    void RequestResetProgress();
    void ConfirmResetProgress();
    void CancelResetProgress();
    bool ConfirmationVisible() const;

    bool BoostersConnected() const { return boosters != nullptr; }
    bool IsBoosterActive(BoosterType type) const;
    void SetBoosterActive(BoosterType type, bool active);

    // The next threshold of the kit's logger (None, Error, Warning, Info, Debug, None, ...).
    void CycleLogLevel();
    void SetLogLevelLabel();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int _taps = 0;
    double _lastTap = -1.0e9;
};

} // namespace beadloom
