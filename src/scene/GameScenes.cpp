/*
 * Registers a builder for each of the two scenes, both drawing on one lazily loaded settings
 * object. The start-up scene is put together here from a camera, a light and a loader that is
 * given the main scene's name; the main scene's contents come from BuildMainScene.
 */
#include "scene/GameScenes.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/SceneCamera.h"
#include "engine/render/SceneLight.h"
#include "level/AutoLoadMainScene.h"
#include "scene/MainScene.h"

#include <memory>
#include <optional>

namespace beadloom {

namespace {

void BuildStartupScene(engine::Scene& scene, const SceneServices& services,
                       const MainSceneSettings& settings) {
    const auto& s = settings.startup;
    engine::GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.transform().SetPosition(s.cameraPosition);
    cameraObject.transform().LookAt(s.cameraLookAt);
    auto& camera = cameraObject.AddComponent<engine::SceneCamera>();
    camera.fieldOfView = s.fieldOfView;
    camera.backgroundColor = s.background;

    engine::GameObject& lightObject = scene.CreateGameObject("Directional Light");
    lightObject.transform().SetEulerAngles(s.lightEulerAngles);
    lightObject.AddComponent<engine::SceneLight>();

    // Without a renderer the scene still gets its camera, light and loader, only no render system.
    if (services.renderer != nullptr) {
        scene.AddSystem<engine::RenderSystem>(scene, *services.renderer);
    }
    auto& loader = scene.CreateGameObject("SceneLoader").AddComponent<AutoLoadMainScene>();
    loader.sceneName = kMainSceneName;
}

} // namespace

void RegisterGameScenes(engine::SceneManager& manager, const SceneServices& services) {
    // The settings are read once, when the first scene is built, and shared by both scenes (so a
    // problem in the file is reported once).
    auto settings = std::make_shared<std::optional<MainSceneSettings>>();
    // Each copy of this lambda shares the same optional, so whichever scene is built first fills
    // it for both. The returned reference stays valid while a copy lives, since the value is never
    // replaced once set.
    auto get = [settings]() -> const MainSceneSettings& {
        if (!settings->has_value()) {
            *settings = MainSceneSettings::Load();
        }
        return **settings;
    };
    // `services` is captured by value, but what its pointers refer to, such as the renderer, must
    // still exist when the scene is built.
    manager.Register(kStartupSceneName,
                     [services, get](engine::Scene& s) { BuildStartupScene(s, services, get()); });
    manager.Register(kMainSceneName,
                     [services, get](engine::Scene& s) { BuildMainScene(s, services, get()); });
}

} // namespace beadloom
