#pragma once

#include "engine/SceneManager.h"
#include "scene/SceneServices.h"

namespace beadloom {

inline constexpr const char* kStartupSceneName = "Startup";
inline constexpr const char* kMainSceneName = "Main";

// Registers the start-up scene and the main scene with the manager.
void RegisterGameScenes(engine::SceneManager& manager, const SceneServices& services);

} // namespace beadloom
