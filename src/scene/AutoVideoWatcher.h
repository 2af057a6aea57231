#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class ScriptedInputSource;
}

namespace Quillon {
class RewardedVideoOverlay;
}

namespace beadloom {

// The built-in player's side of rewarded videos, the caller of the video service until the claim,
// upgrade and shop buttons call it: after each won level it asks AdsManager.ShowRewarded for a
// video, as those buttons will. While the video shows it waits and then clicks the close button
// through the input, once it appears; with `earlyClose` it presses Escape after a second instead,
// before the reward.
class AutoVideoWatcher : public engine::Component {
public:
    engine::ScriptedInputSource* input = nullptr;
    Quillon::RewardedVideoOverlay* overlay = nullptr; // valid while the scene lives
    bool earlyClose = false;
    float earlyCloseAfter = 1.0f; // seconds of video before an early close
    int rewardsReceived = 0;      // reward callbacks that ran

    bool VideoShowing() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void LevelWon();
    bool _tapped = false;
};

} // namespace beadloom
