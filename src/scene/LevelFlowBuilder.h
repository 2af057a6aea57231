#pragma once

#include "scene/SceneContext.h"

namespace beadloom {

class GameManager;
class LevelLoader;
class WinAnimation;
struct BeadParts;
struct FloorParts;
struct HudParts;
struct PaletteParts;
struct PictureParts;

// The level flow ("flow"): the loader (wired to the picture, the beads, the palette, the floor
// and the HUD), the game manager with its win sequence, and the automatic next level.
struct LevelFlowParts {
    LevelLoader* loader = nullptr;
    GameManager* manager = nullptr;
    WinAnimation* win = nullptr;
};
LevelFlowParts BuildLevelFlow(const SceneContext& ctx, const FloorParts& floor, const BeadParts& beads,
                              const PictureParts& picture, const PaletteParts& palette, const HudParts& hud);

} // namespace beadloom
