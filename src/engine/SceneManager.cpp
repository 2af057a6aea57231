#include "engine/SceneManager.h"

#include "engine/Debug.h"

namespace engine {

SceneManager::SceneManager() {
    if (_instance == nullptr) {
        _instance = this;
    }
}

SceneManager::~SceneManager() {
    _current.reset();
    if (_instance == this) {
        _instance = nullptr;
    }
}

void SceneManager::Register(const std::string& name, Builder builder) {
    _builders[name] = std::move(builder);
}

void SceneManager::LoadScene(const std::string& name) {
    if (_builders.find(name) == _builders.end()) {
        Debug::LogError("Scene \"{}\" cannot be loaded: no such scene", name);
        return;
    }
    _pending = name;
}

void SceneManager::RunFrame(double unscaledDeltaSeconds) {
    PerformPendingLoad();
    if (_current) {
        _current->RunFrame(unscaledDeltaSeconds);
    }
    PerformPendingLoad();
}

void SceneManager::PerformPendingLoad() {
    if (_pending.empty()) {
        return;
    }
    const std::string name = std::exchange(_pending, {});
    _current.reset(); // the old scene goes first: its objects' OnDestroy run before the new Awake
    _current = std::make_unique<Scene>(name);
    {
        Scene::ConstructionScope scope(*_current);
        _builders[name](*_current);
    }
    ++_loadCount;
    if (onSceneLoaded) {
        onSceneLoaded(*_current);
    }
}

} // namespace engine
