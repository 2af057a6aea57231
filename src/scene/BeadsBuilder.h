#pragma once

#include "scene/SceneContext.h"

namespace beadloom {

class BeadSafetyNet;
class PelletSpawner;
class Pool;

// The beads ("beads"): the pool of pre-made beads, the spawner that drops them for a level and the
// safety net that keeps them on the floor. A bead model that does not load or has no triangles
// falls back to the built-in sphere with a warning.
struct BeadParts {
    Pool* pool = nullptr;
    PelletSpawner* spawner = nullptr;
    BeadSafetyNet* safetyNet = nullptr;
};
BeadParts BuildBeads(const SceneContext& ctx);

} // namespace beadloom
