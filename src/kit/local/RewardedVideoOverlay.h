#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "kit/local/RewardedVideoPresenter.h"

#include <glm/vec2.hpp>

#include <vector>

namespace engine {
class Scene;
class Text;
class RectTransform;
} // namespace engine

namespace Quillon {

// The look and timing of the local network's video.
struct RewardedVideoLook {
    int sortOrder = 50;          // above every canvas of the game
    float clipSeconds = 5.0f;    // the clip; watched to the end, it earns the reward
    float closeButtonAfter = -1; // seconds until the close button shows; negative: at the end
    engine::Color background{46 / 255.0f, 41 / 255.0f, 71 / 255.0f, 245 / 255.0f};
    engine::Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
    float logoFontSize = 150.0f;
    float countdownFontSize = 64.0f;
    glm::vec2 closeSize{130.0f, 130.0f};
    int beads = 14;
};

// The full-screen rewarded video of the local ad network, drawn with the engine: beads dance
// around the Beadloom logo while a countdown runs; when it ends (or after `closeButtonAfter`)
// the close button appears. Closing at or after the end reports the video watched; closing
// earlier (the early close button, or Escape at any time) reports it closed early. The overlay
// blocks the game's input while it shows and registers itself as the presenter while enabled.
class RewardedVideoOverlay final : public engine::Component, public RewardedVideoPresenter {
public:
    // Builds the overlay (hidden) as a root object of `scene`.
    static RewardedVideoOverlay& Build(engine::Scene& scene, const RewardedVideoLook& look);

    bool Present(Closed onClosed) override;
    bool IsShowing() const override { return static_cast<bool>(_onClosed); }
    // Closes the video now, as the close button does.
    void Close();

    bool CloseButtonVisible() const;
    // The close button's centre in screen pixels (for the built-in player).
    glm::vec2 CloseButtonScreenPoint() const;
    float Elapsed() const { return _elapsed; }
    const std::string& CountdownText() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Refresh();

    RewardedVideoLook _look;
    Closed _onClosed;
    float _elapsed = 0.0f;
    int _shownSecond = -1;
    engine::Handle<engine::GameObject> _video;
    engine::Handle<engine::GameObject> _close;
    engine::Text* _countdown = nullptr;
    engine::RectTransform* _logo = nullptr;
    std::vector<engine::RectTransform*> _beads;
};

} // namespace Quillon
