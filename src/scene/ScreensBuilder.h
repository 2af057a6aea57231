#pragma once

#include "scene/SceneContext.h"
#include "ui/RewardedVideo.h"

namespace engine {
class Button;
class Canvas;
class Image;
class Text;
class Toggle;
} // namespace engine

namespace beadloom {

class CoinsManager;
class MultiplierNeedle;
class UIFunctionality;
class UIManager;
class UIUpdates;

// The screens ("screens") on their own canvas: "StartScreen" (title, Play, settings and the row
// of feature buttons), "GameScreen" (level, progress, home, restart), "WinScreen" twice (the
// see-through background that holds the next-level panel, and the title), "SettingsScreen"
// (sound and haptics, the version) and the next-level panel (needle over its zones, the
// rewarded and the plain claim). The screen list is in that order, so the panel is position 5
// and settings position 4. The UI root carries UIUpdates, UIManager and UIFunctionality; the
// claims go through `rewarded`.
//
// The start screen's feature row holds a slot per later feature, hidden until that feature
// wires it: `collectionButton` is the one the collection browser takes (its onClick calls
// UIFunctionality::BtnOpenCanvas with the browser's canvas, and UIFunctionality::collectionCanvas
// is that canvas, so the collection-level claims return to it); `shopButton` opens the shop.
struct ScreensParts {
    engine::Canvas* canvas = nullptr;
    UIUpdates* updates = nullptr;
    UIManager* manager = nullptr;
    UIFunctionality* functionality = nullptr;
    MultiplierNeedle* needle = nullptr;
    engine::Image* progressFill = nullptr;
    engine::Button* play = nullptr;
    engine::Button* settings = nullptr;
    engine::Button* home = nullptr;
    engine::Button* restart = nullptr;
    engine::Button* rewardedClaim = nullptr;
    engine::Button* plainClaim = nullptr;
    // The claims of a replay's win, which return to the collection browser.
    engine::Button* rewardedCollectionClaim = nullptr;
    engine::Button* plainCollectionClaim = nullptr;
    engine::Button* collectionButton = nullptr; // hidden slot on the start screen
    engine::Button* upgradesButton = nullptr;   // hidden slot on the start screen
    engine::Button* shopButton = nullptr;       // hidden slot on the start screen
    engine::Button* calendarButton = nullptr;   // hidden slot on the start screen
    engine::Toggle* sound = nullptr;
    engine::Toggle* haptics = nullptr;
    engine::GameObject* winTitle = nullptr; // the win screen's title screen
    engine::Image* winTitlePlate = nullptr; // its ribbon
    engine::Text* levelLabel = nullptr;     // "LEVEL n" on the game screen
    engine::Text* version = nullptr;        // "v" + the version, on the settings panel
};
ScreensParts BuildScreens(const SceneContext& ctx, CoinsManager& coins, engine::GameObject& levelImages,
                          const RewardedVideo& rewarded);

} // namespace beadloom
