#pragma once

#include <functional>

namespace Quillon {

// Where the local ad network shows its full-screen video: the overlay in the game's window. The
// overlay registers itself as the current presenter while it is enabled. Main thread.
class RewardedVideoPresenter {
public:
    using Closed = std::function<void(bool watchedToTheEnd)>;

    virtual ~RewardedVideoPresenter() = default;
    // Starts a video; `onClosed` runs once when the player closes it. False when it cannot be
    // shown (one is already showing).
    virtual bool Present(Closed onClosed) = 0;
    virtual bool IsShowing() const = 0;

    static RewardedVideoPresenter* Current() { return _current; }
    static void SetCurrent(RewardedVideoPresenter* presenter) { _current = presenter; }

private:
    static inline RewardedVideoPresenter* _current = nullptr;
};

} // namespace Quillon
