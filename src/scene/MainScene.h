#pragma once

#include "scene/MainSceneSettings.h"
#include "scene/SceneServices.h"

namespace engine {
class Scene;
}

namespace beadloom {

// Builds the main scene: systems (physics, input, UI events, rendering), camera and light, the
// floor with its walls, the picture with its 625 pixels, the bead pool and spawner, the tube
// with its mouth and route, the palette and start slide, the level flow and the player data.
void BuildMainScene(engine::Scene& scene, const SceneServices& services, const MainSceneSettings& settings);

} // namespace beadloom
