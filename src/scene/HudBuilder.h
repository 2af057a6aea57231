#pragma once

#include "scene/SceneContext.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace beadloom {

// The game canvas's own pieces ("hud"): the picture's name tag (shown by the level flow on a win)
// and the "Progress can't be saved" notice. The level's number and progress are on the game
// screen (BuildScreens).
struct HudParts {
    engine::Image* nameTagBackground = nullptr;
    engine::Text* nameTagText = nullptr;
};
HudParts BuildHud(const SceneContext& ctx);

} // namespace beadloom
