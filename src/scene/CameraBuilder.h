#pragma once

#include "scene/SceneContext.h"

namespace engine {
class SceneCamera;
class SceneLight;
} // namespace engine

namespace beadloom {

// The main camera and the directional light ("camera", "light").
struct CameraParts {
    engine::SceneCamera* camera = nullptr;
    engine::SceneLight* light = nullptr;
};
CameraParts BuildCameraAndLight(const SceneContext& ctx);

} // namespace beadloom
