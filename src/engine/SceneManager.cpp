/*
 * Swaps the current scene for a newly built one when a load is pending, carrying kept objects
 * across. LoadScene only records a name; PerformPendingLoad acts on it before and after each
 * frame, never during one. Kept objects and their routines are held locally between the two
 * scenes, so the old scene can be destroyed before the new one exists.
 */
#include "engine/SceneManager.h"

#include "engine/Debug.h"

#include <algorithm>

namespace engine {

SceneManager::SceneManager() {
    // The first manager becomes the instance; a later one leaves it unchanged.
    if (_instance == nullptr) {
        _instance = this;
    }
}

SceneManager::~SceneManager() {
    // Destroyed while Instance() still answers, so OnDestroy callbacks can use it.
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
    // A second request before the switch replaces the first.
    _pending = name;
}

void SceneManager::RunFrame(double unscaledDeltaSeconds) {
    PerformPendingLoad();
    if (_current) {
        _current->RunFrame(unscaledDeltaSeconds);
    }
    PerformPendingLoad();
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
    if (object.transform().Parent() != nullptr) {
        Debug::LogWarning("DontDestroyOnLoad: \"{}\" is not a root object; only whole hierarchies are kept",
                          object.Name());
        return;
    }
    if (!IsKept(object)) {
        _kept.emplace_back(object);
    }
}

bool SceneManager::IsKept(const GameObject& object) const {
    // Handles of deleted objects give null and so match nothing.
    return std::any_of(_kept.begin(), _kept.end(),
                       [&](const Handle<GameObject>& h) { return h.Get() == &object; });
}

SceneManager::HookId SceneManager::SubscribeSceneLoaded(SceneLoadedHook hook) {
    const HookId id = _nextHookId++;
    _hooks.emplace_back(id, std::move(hook));
    return id;
}

bool SceneManager::UnsubscribeSceneLoaded(HookId id) {
    const auto it = std::find_if(_hooks.begin(), _hooks.end(), [&](const auto& h) { return h.first == id; });
    if (it == _hooks.end()) {
        return false;
    }
    _hooks.erase(it);
    return true;
}

void SceneManager::PerformPendingLoad() {
    if (_pending.empty()) {
        return;
    }
    // Emptied first, so a LoadScene called by a callback, the builder or a hook stays pending for
    // the next check.
    const std::string name = std::exchange(_pending, {});

    // Kept objects leave the old scene before it is destroyed. One that was destroyed, queued for
    // destruction, or reparented under an object that is not kept is dropped from the list.
    RoutineScheduler holding;
    std::vector<std::unique_ptr<GameObject>> moving;
    std::erase_if(_kept, [](const Handle<GameObject>& h) {
        const GameObject* go = h.Get();
        return go == nullptr || go->IsDestroyQueued() || go->transform().Parent() != nullptr;
    });
    if (_current) {
        // The handles are dereferenced without a check, which relies on the erase above having
        // removed the dead ones.
        for (const Handle<GameObject>& h : _kept) {
            for (auto& taken : _current->TakeForMove(*h.Get(), holding)) {
                moving.push_back(std::move(taken));
            }
        }
    }

    _current.reset(); // the old scene goes first: its objects' OnDestroy run before the new Awake
    _current = std::make_unique<Scene>(name);
    {
        Scene::ConstructionScope scope(*_current);
        // Inside the scope and ahead of the builder, so kept objects come first in the batch
        // delivered when it closes.
        _current->AdoptMoved(std::move(moving), holding);
        _builders[name](*_current);
    }
    ++_loadCount;
    // A copy: hooks may subscribe or unsubscribe while they run.
    const auto hooks = _hooks;
    for (const auto& [id, hook] : hooks) {
        if (hook) {
            hook(*_current);
        }
    }
}

} // namespace engine
