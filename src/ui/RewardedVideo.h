#pragma once

#include <functional>

namespace beadloom {

// What the win screen needs of the rewarded video service, wired by the scene: whether a video
// can be shown now, and showing one (false when none could start; `onRewarded` runs on the main
// thread once the player has earned the reward, never when the video was closed early).
struct RewardedVideo {
    std::function<bool()> isReady;
    std::function<bool(std::function<void()> onRewarded)> show;

    bool IsReady() const { return isReady && isReady(); }
    bool Show(std::function<void()> onRewarded) const { return show && show(std::move(onRewarded)); }

    // A service with no videos at all: the rewarded claim looks unavailable and does nothing.
    static RewardedVideo NeverReady() {
        return {[] { return false; }, [](const std::function<void()>&) { return false; }};
    }
};

} // namespace beadloom
