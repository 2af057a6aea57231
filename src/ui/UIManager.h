#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

#include <functional>
#include <string>

namespace engine {
class Canvas;
}

namespace beadloom {

class UIUpdates;

// The facade the button handlers call: forwards to UIUpdates, re-shows the coins counter after
// Play, closes the upgrades window on Home, and every frame closes the settings screen when the
// pointer goes down while no UI element is selected (a tap outside every button).
class UIManager : public engine::Component {
public:
    engine::Handle<UIUpdates> updates;
    // Closes the upgrades window (connected by the scene once the upgrades exist).
    std::function<void()> closeUpgradesWindow;

    void PlayButton();
    void SettingsButton();
    void HomeButton();
    void NextLevelButton();
    void CloseCanvasButton(engine::Canvas* canvas);
    void OpenCanvasButton(engine::Canvas* canvas);
    void ReturnToCollectionButton(engine::Canvas* canvas);
    std::string ReturnActiveScreen() const;
    bool IsStartScreenOn() const;
    bool IsForegroundCanvasOn() const;
    void CloseSetting();

protected:
    void Start() override;
    void Update() override;
};

} // namespace beadloom
