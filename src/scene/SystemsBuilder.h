#pragma once

#include "scene/SceneContext.h"

namespace engine {
class ScriptedInputSource;
}

namespace beadloom {

// The scene's systems and global switches: the collision matrix of the layers, the default font,
// physics, input (the window's, or a scripted source for the built-in player and headless runs),
// UI events and, with a renderer, 3D and UI rendering; the player data singleton.
struct SystemsParts {
    engine::ScriptedInputSource* scripted = nullptr; // null when a person drives the input
};
SystemsParts BuildSystems(const SceneContext& ctx);

} // namespace beadloom
