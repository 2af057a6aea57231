#pragma once

#include "scene/SceneContext.h"

namespace engine {
class Image;
}

namespace beadloom {

class GameManager;
class LevelLoader;
class LevelProgressKeeper;
struct BeadParts;
struct FloorParts;
struct HudParts;
struct PaletteParts;
struct PictureParts;

// The level flow ("flow"): the loader (wired to the picture, the beads, the palette, the floor
// and the HUD), the game manager with its win sequence, the keeper of the progress within a
// level, and the automatic next level. The win animation's switches are wired by the presentation.
struct LevelFlowParts {
    LevelLoader* loader = nullptr;
    GameManager* manager = nullptr;
    LevelProgressKeeper* progress = nullptr;
};
LevelFlowParts BuildLevelFlow(const SceneContext& ctx, const FloorParts& floor, const BeadParts& beads,
                              const PictureParts& picture, const PaletteParts& palette, const HudParts& hud,
                              engine::Image* progressBar);

} // namespace beadloom
