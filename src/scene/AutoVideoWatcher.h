#pragma once

#include "engine/Component.h"

namespace engine {
class ScriptedInputSource;
}

namespace Quillon {
class RewardedVideoOverlay;
}

namespace beadloom {

// The built-in player's hands while a rewarded video shows: videos come from the claims the
// player takes, which ask the video service; this only closes them. It waits for the close
// button and clicks it through the input once it appears; with `earlyClose` it presses Escape
// after a second instead, before the reward.
class AutoVideoWatcher : public engine::Component {
public:
    engine::ScriptedInputSource* input = nullptr;
    Quillon::RewardedVideoOverlay* overlay = nullptr; // valid while the scene lives
    bool earlyClose = false;
    float earlyCloseAfter = 1.0f; // seconds of video before an early close

    bool VideoShowing() const;

protected:
    void Update() override;

private:
    bool _tapped = false;
};

} // namespace beadloom
