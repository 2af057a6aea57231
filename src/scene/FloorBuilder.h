#pragma once

#include "scene/SceneContext.h"

namespace beadloom {

// The floor ("floor"): one collider on the input layer that the drag ray and the beads hit, the
// tiles the level tints, low walls and an invisible lid.
struct FloorParts {
    engine::GameObject* floor = nullptr; // the collider
    engine::GameObject* tiles = nullptr; // parent of the tinted tiles (the level loader's floor)
};
FloorParts BuildFloor(const SceneContext& ctx);

} // namespace beadloom
