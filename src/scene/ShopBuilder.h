#pragma once

#include "scene/SceneContext.h"
#include "ui/RewardedVideo.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Random;
class Canvas;
} // namespace engine

namespace beadloom {

class DisplayShopPurchases;

class ShopManager;
class ShopPage;
class ShopProductButton;
struct ScreensParts;

// The bead-shape shop ("shop"): its own canvas (off until the start screen's shop button opens
// it) with the blocker, the window (title, a tab per page, close button) and the three pages, each
// a row of product tiles with spinning models, the buy button (its next price) and the video
// button (the next video reward). The start screen's shop button gets the new-item marker.
// The tables are checked first: a page without products, a shape name that is not a bead shape
// or sits on two pages, a price list that does not give one price per product, is not increasing
// or holds a negative price, an empty or negative rewardsAmount, or a missing or repeated page id
// log an error naming the key and stop the scene (exit code 3); the shop is then not built.
struct ShopParts {
    ShopManager* manager = nullptr;
    engine::Canvas* canvas = nullptr;
    std::vector<ShopPage*> pages;
    std::vector<engine::Button*> tabs;                  // by page
    std::vector<engine::Button*> buyButtons;            // by page
    std::vector<engine::Button*> videoButtons;          // by page
    std::vector<std::vector<ShopProductButton*>> tiles; // by page, in tile order
    engine::Button* closeButton = nullptr;
    engine::GameObject* marker = nullptr; // on the shop button
};
ShopParts BuildShop(const SceneContext& ctx, const ScreensParts& screens, const RewardedVideo& rewarded);

// The built-in player's shopping: when some page's next product is affordable, buys on one of
// those pages (each equally likely, from `random`) through the page's buy operation; otherwise now
// and then (one time in five, when a video is ready) it watches the shop's video for coins.
std::function<void(engine::Random&)> AutoShopper(const ShopParts& shop);

// Connects the start screen's shop percentage (shapes unlocked over all shapes) to the manager; it
// recounts on every purchase notice while shown. Does nothing when either is missing.
void ConnectShopPercentage(DisplayShopPurchases* percentage, const ShopParts& parts);

// The error of the shop's tables, or "" when they are good (the first fault found).
std::string CheckShopSettings(const MainSceneSettings::Shop& shop);

} // namespace beadloom
