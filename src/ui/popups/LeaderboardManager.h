#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace beadloom {

class LeaderboardPopup;

// Shows the player's rank moving up each time its object is shown: after
// `leaderboardShowDelay` seconds the rank improves by the whole tenths of the level's usable
// pixel count (GameData::usablePixelsInLevel). Hiding its object hides the popup.
class LeaderboardManager : public engine::Component {
public:
    // --- Set with the scene ---
    engine::Handle<LeaderboardPopup> leaderboard;
    float leaderboardShowDelay = 0.3f;

    void Show();
    // The rank after a level of `usablePixels`: old + usablePixels / -10, truncated toward zero.
    static int NewRank(int oldRank, int usablePixels) { return oldRank + usablePixels / -10; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace beadloom
