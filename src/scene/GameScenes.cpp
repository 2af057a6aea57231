#include "scene/GameScenes.h"

#include "engine/render/AssetCache.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SceneCamera.h"
#include "engine/render/SceneLight.h"
#include "level/AutoLoadMainScene.h"
#include "scene/MainScene.h"

namespace beadloom {

namespace {

void AddRendering(engine::Scene& scene, const SceneServices& services, engine::Color background) {
    engine::GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.transform().SetPosition({-0.5f, 19.0f, -17.0f});
    cameraObject.transform().LookAt({-0.5f, 3.0f, 1.0f});
    auto& camera = cameraObject.AddComponent<engine::SceneCamera>();
    camera.fieldOfView = 60.0f;
    camera.backgroundColor = background;

    engine::GameObject& lightObject = scene.CreateGameObject("Directional Light");
    lightObject.transform().SetEulerAngles({55.0f, 30.0f, 0.0f});
    lightObject.AddComponent<engine::SceneLight>();

    if (services.renderer != nullptr) {
        scene.AddSystem<engine::RenderSystem>(scene, *services.renderer);
    }
}

void BuildStartupScene(engine::Scene& scene, const SceneServices& services) {
    AddRendering(scene, services, {0.98f, 0.86f, 0.80f, 1.0f});
    auto& loader = scene.CreateGameObject("SceneLoader").AddComponent<AutoLoadMainScene>();
    loader.sceneName = kMainSceneName;
}

} // namespace

void RegisterGameScenes(engine::SceneManager& manager, const SceneServices& services) {
    manager.Register(kStartupSceneName, [services](engine::Scene& s) { BuildStartupScene(s, services); });
    manager.Register(kMainSceneName, [services](engine::Scene& s) {
        BuildMainScene(s, services, MainSceneSettings::Load());
    });
}

} // namespace beadloom
