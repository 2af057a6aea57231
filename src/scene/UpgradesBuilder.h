#pragma once

#include "scene/SceneContext.h"
#include "ui/RewardedVideo.h"

#include <vector>

namespace engine {
class Button;
}

namespace beadloom {

class AutoPlayer;
class Booster;
class BoosterManager;
class BoosterSwitches;
class DisplayUpgradesPurchases;
class UpgradeOption;
class UpgradesManager;
struct ScreensParts;
struct TubeParts;

// The upgrades ("upgrades") and the boosters ("boosters"). The upgrades window on its own canvas
// (a dimming blocker, a panel per track with the coin and the video button, a close button),
// opened by the start screen's upgrades button, which carries the marker of an affordable level;
// the booster page on the game canvas with one button per booster. Both kinds of video go through
// `rewarded`. The tube's model gets an animator whose "Upgrade" state is the pop after an upgrade
// or a booster. The mouth reads the published suck delay; the booster notices reach the mouth and
// the win screen through a BoosterNotices.
//
// Tables whose lists differ in length, a cost below 0 or not above the one before, a negative
// delay or multiplier, or a booster duration that is not positive stop the scene (exit code 3)
// with an error naming the key.
struct UpgradesParts {
    UpgradesManager* manager = nullptr;
    UpgradeOption* suckDelay = nullptr;
    UpgradeOption* income = nullptr;
    engine::Button* openButton = nullptr; // on the start screen
    engine::Button* closeButton = nullptr;
    // Per track (SUCKDELAY, INCOME): the coin and the video purchase buttons.
    engine::Button* coinButtons[2] = {nullptr, nullptr};
    engine::Button* videoButtons[2] = {nullptr, nullptr};
    BoosterManager* boosters = nullptr;
    std::vector<Booster*> boosterButtons; // SPEED, INCOME
};
UpgradesParts BuildUpgrades(const SceneContext& ctx, const TubeParts& tube, const ScreensParts& screens,
                            const RewardedVideo& rewarded);

// Lets the built-in player see the upgrades window, the start screen's upgrades button, the game
// screen's Home button and the booster page (AutoPlayer::EconomyView), its booster choices seeded
// from a copy of the game's random stream.
void ConnectAutoPlayer(AutoPlayer& player, const UpgradesParts& parts, const ScreensParts& screens);

// Connects the start screen's upgrades percentage (levels bought over levels to buy) to the
// manager; it recounts on every purchase notice while shown. Does nothing when either is missing.
void ConnectUpgradesPercentage(DisplayUpgradesPurchases* percentage, const UpgradesParts& parts);

// The development panel's booster switches over the booster page's buttons, kept on the booster
// manager's object (they live as long as the scene); null without boosters.
BoosterSwitches* BoosterSwitchesOf(const UpgradesParts& parts);

// The checks of the tables and durations; false (after an error naming the key, and a request to
// quit with exit code 3) when one fails.
bool CheckEconomySettings(const MainSceneSettings& settings);

} // namespace beadloom
