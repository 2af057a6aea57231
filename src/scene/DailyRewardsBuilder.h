#pragma once

#include "scene/SceneContext.h"

#include <glm/vec2.hpp>

#include <functional>
#include <optional>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace beadloom {

class DailyCalendar;
class DailyRewardsScripts;
class DisplayDailyRewardsPercentage;
class DisplayShopPurchases;
class DisplayUpgradesPurchases;
struct ScreensParts;

// The daily calendar ("dailyRewards"): its window on its own canvas (the week's day buttons, the
// one-press claim, close, a line saying what waits), DailyRewardsScripts, the start screen's
// calendar button with its new-reward marker, and the percentages under the start screen's
// feature buttons. While the window is open the start screen's Play, settings and feature row are
// hidden.
//
// The shop's and the upgrades' percentages are placed under their buttons here (shown with them)
// and left unconnected: the builders of those features connect `shopPercentage` and
// `upgradesPercentage` to their managers (PurchasesPercentage explains how).
//
// A reward list that is not a week of non-negative rewards stops the scene (exit code 3) with an
// error naming the key, and nothing of the calendar is built.
struct DailyRewardsParts {
    DailyRewardsScripts* scripts = nullptr;
    DailyCalendar* calendar = nullptr;
    engine::GameObject* window = nullptr;
    engine::Button* openButton = nullptr; // the start screen's calendar button
    engine::Button* claimButton = nullptr;
    engine::Button* closeButton = nullptr;
    engine::GameObject* marker = nullptr;
    DisplayDailyRewardsPercentage* dailyPercentage = nullptr;
    DisplayShopPurchases* shopPercentage = nullptr;
    DisplayUpgradesPurchases* upgradesPercentage = nullptr;
    // For the built-in player: the tap the calendar wants now, in screen pixels (open the calendar
    // when a reward waits and the start screen shows it, claim, then close), or none.
    std::function<std::optional<glm::vec2>()> autoTap;
};
DailyRewardsParts BuildDailyRewards(const SceneContext& ctx, const ScreensParts& screens);

} // namespace beadloom
