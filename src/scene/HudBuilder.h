#pragma once

#include "scene/SceneContext.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace beadloom {

class LevelHud;

// The level's header on the game canvas ("hud"): "Level N", the progress bar and the picture's
// name tag (shown by the level flow on a win).
struct HudParts {
    LevelHud* hud = nullptr;
    engine::Text* levelLabel = nullptr;
    engine::Image* progressFill = nullptr;
    engine::Image* nameTagBackground = nullptr;
    engine::Text* nameTagText = nullptr;
};
HudParts BuildHud(const SceneContext& ctx);

} // namespace beadloom
