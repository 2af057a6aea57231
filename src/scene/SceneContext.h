#pragma once

#include "scene/MainSceneSettings.h"
#include "scene/SceneServices.h"

namespace engine {
class Canvas;
class GameObject;
class Scene;
} // namespace engine

namespace beadloom {

// The screen-space canvases of the main scene that several features put their UI on.
struct MainCanvases {
    engine::Canvas* game = nullptr;  // the level's overlay: HUD, palette ("hud.sortOrder")
    engine::Canvas* slide = nullptr; // the start slide, above the palette ("tutorial.sortOrder")
};

// What every feature builder is given: the scene it builds into, the settings, the platform
// services and the canvases (filled in once BuildCanvases has run). Builders read from it and
// never keep it: it lives on BuildMainScene's stack.
struct SceneContext {
    engine::Scene& scene;
    const MainSceneSettings& settings;
    const SceneServices& services;
    MainCanvases canvases;
};

} // namespace beadloom
