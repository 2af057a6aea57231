/*
 * Turns a level's pixel count into a rank move, started by a delayed call on enable and played by
 * the popup.
 */
#include "ui/popups/LeaderboardManager.h"

#include "core/GameData.h"
#include "ui/popups/LeaderboardPopup.h"

namespace beadloom {

void LeaderboardManager::OnEnable() {
    Invoke([this] { Show(); }, leaderboardShowDelay);
}

void LeaderboardManager::OnDisable() {
    if (LeaderboardPopup* popup = leaderboard.Get()) {
        popup->Hide();
    }
}

void LeaderboardManager::Show() {
    LeaderboardPopup* popup = leaderboard.Get();
    if (popup == nullptr) {
        return;
    }
    // From rank 1000 with 257 usable pixels, 257 / -10 is -25, so the move ends at 975.
    const int from = popup->ReturnRank();
    popup->ShowRankMove(from, NewRank(from, GameData::usablePixelsInLevel));
}

} // namespace beadloom
