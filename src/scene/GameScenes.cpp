#include "scene/GameScenes.h"

#include "level/AutoLoadMainScene.h"

namespace beadloom {

namespace {

void BuildStartupScene(engine::Scene& scene) {
    auto& loader = scene.CreateGameObject("SceneLoader").AddComponent<AutoLoadMainScene>();
    loader.sceneName = kMainSceneName;
}

void BuildMainScene(engine::Scene& scene, const SceneServices& services) {
    (void)services;
    scene.CreateGameObject("GameManager");
}

} // namespace

void RegisterGameScenes(engine::SceneManager& manager, const SceneServices& services) {
    manager.Register(kStartupSceneName, [](engine::Scene& s) { BuildStartupScene(s); });
    manager.Register(kMainSceneName, [services](engine::Scene& s) { BuildMainScene(s, services); });
}

} // namespace beadloom
