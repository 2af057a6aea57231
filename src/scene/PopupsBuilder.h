#pragma once

#include "scene/SceneContext.h"

namespace engine {
class Canvas;
class GameObject;
} // namespace engine

namespace beadloom {

class AutoPlayer;
class GDPR;
class InternetConnectionCheck;
class LeaderboardManager;
class LeaderboardPopup;
class RatePopup;
class RateUsScript;

// The popups ("popups" settings), each on its own canvas above the screens:
//   - the rate popup, offered once by RateUsScript (on the rate canvas, which it enables while the
//     popup is up) after "popups.showWindowAfterLevel" wins;
//   - the leaderboard popup, shown by a LeaderboardManager on a child of `winScreen` each time the
//     win screen shows (no manager without a win screen);
//   - the consent panel, shown at start while the consent is not stored (and
//     "popups.consentVisibleAtStart");
//   - the connection popup and its InternetConnectionCheck ("popups.requireNetwork").
struct PopupsParts {
    RateUsScript* rateUs = nullptr;
    RatePopup* rate = nullptr;
    LeaderboardManager* leaderboardManager = nullptr;
    LeaderboardPopup* leaderboard = nullptr;
    GDPR* consent = nullptr;
    InternetConnectionCheck* connection = nullptr;
    engine::Canvas* rateCanvas = nullptr;
    engine::Canvas* leaderboardCanvas = nullptr;
    engine::Canvas* consentCanvas = nullptr;
    engine::Canvas* connectionCanvas = nullptr;
};
PopupsParts BuildPopups(const SceneContext& ctx, engine::GameObject* winScreen);

// Teaches the built-in player the popups: before anything else (its daily-calendar and screen
// taps wait) it retries the connection, accepts the consent, answers "Not now" to the rate popup
// and closes the leaderboard. Call it once the player's other taps are connected.
void ConnectAutoPlayerToPopups(AutoPlayer& player, const PopupsParts& popups);

} // namespace beadloom
